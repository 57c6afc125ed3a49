// The invariant checker itself: each kind of broken table is reported.
#include "fixture.h"

namespace {

// Pile a (index 0) holds three cards and pile b (index 1) two, so a test can damage one pile,
// point a card at the other pile, or use a card that lies in neither.
class InvariantTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        a = AddPile(0, 0, 76, 104);
        b = AddPile(100, 0, 176, 104);
        Deal(a, {"KS", "QH", "JC"});
        Deal(b, {"2D", "3D"});
    }
    // Runs the checker on the broken table, then undoes the damage so that the
    // fixture's own final check passes.
    template <typename Break, typename Repair>
    std::string Broken(Break breakIt, Repair repair)
    {
        breakIt();
        std::string report = Invariants();
        repair();
        return report;
    }
    Pile* a = nullptr;
    Pile* b = nullptr;
};

TEST_F(InvariantTest, SoundTableHasNoReport)
{
    EXPECT_EQ(Invariants(), "");
    // A sound table returns 0 however small the buffer is: one byte has room for just the
    // terminator, and size 0 comes with a null buffer.
    char tiny[1] = {'x'};
    EXPECT_EQ(CheckTableInvariants(tiny, 1), 0);
    EXPECT_EQ(CheckTableInvariants(nullptr, 0), 0);
}

TEST_F(InvariantTest, EachBrokenLinkIsReported)
{
    Card* ks = C("KS");
    Card* qh = C("QH");
    Card* jc = C("JC");
    Card* d2 = C("2D");
    Card* loose = C("AS");
    // This card is not one of the table's own, so a pointer to it from a pile or from dragCard has
    // to be reported.
    Card outside{};

    EXPECT_NE(Broken([&] { qh->prev = nullptr; }, [&] { qh->prev = ks; }), "");
    EXPECT_NE(Broken([&] { ks->prev = jc; }, [&] { ks->prev = nullptr; }), "");
    EXPECT_NE(Broken([&] { jc->pileIndex = 1; }, [&] { jc->pileIndex = 0; }), "");
    EXPECT_NE(Broken([&] { loose->pileIndex = 1; }, [&] { loose->pileIndex = -1; }), "");
    // With two piles the valid indices are 0 and 1, and -1 means no pile, so 7 is out of range.
    EXPECT_NE(Broken([&] { loose->pileIndex = 7; }, [&] { loose->pileIndex = -1; }), "");
    EXPECT_NE(Broken([&] { jc->next = ks; }, [&] { jc->next = nullptr; }), "") << "a circle";
    EXPECT_NE(Broken([&] { b->first = ks; }, [&] { b->first = d2; }), "") << "a card in two chains";
    EXPECT_NE(Broken([&] { a->splitCard = d2; }, [&] { a->splitCard = nullptr; }), "");
    EXPECT_NE(Broken([&] { a->splitCard = loose; }, [&] { a->splitCard = nullptr; }), "");
    EXPECT_NE(Broken([&] { b->first = &outside; }, [&] { b->first = d2; }), "");
    EXPECT_NE(Broken([&] { table.dragCard = &outside; }, [&] { table.dragCard = nullptr; }), "");
    EXPECT_NE(Broken([&] { table.cardCount = -1; }, [&] { table.cardCount = 52; }), "");

    // A split card inside its own pile and a dragged card still linked in a pile are both legal,
    // so together they must give no report.
    a->splitCard = qh;
    table.dragCard = jc;
    EXPECT_EQ(Invariants(), "");
    table.dragCard = nullptr;
}

TEST_F(InvariantTest, WithoutADeckPilesMustBeEmptyButMayKeepSplitCards)
{
    a->splitCard = C("QH");
    ReleaseDeck();
    EXPECT_EQ(Invariants(), "") << "split cards are the game's to reset";
    std::string report = Broken([&] { a->first = C("KS"); }, [&] { a->first = nullptr; });
    EXPECT_NE(report, "");
    // Eight bytes leave room for seven characters and the terminator; the return value is still 1
    // when the text is cut.
    char text[8];
    a->first = C("KS");
    EXPECT_EQ(CheckTableInvariants(text, sizeof text), 1);
    EXPECT_LT(std::string(text).size(), sizeof text) << "the report is cut to the buffer";
    a->first = nullptr;
}

}  // namespace
