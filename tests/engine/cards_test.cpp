// The deck's life on the table: creating, stacking, shuffling, releasing;
// card identity; the random generator; the client rectangle.
#include "fixture.h"

#include <algorithm>
#include <cstring>

namespace {

// Checks how a deck is laid on the table, shuffled and released, then how card ids map to suits
// and ranks, how the random generator and seed parser behave, and how the client rectangle is
// refreshed. The deck tests start from a table without a deck and with two empty piles, and
// CreateDeck gives the table the fixture's own card array. From then on the tests read results
// straight from that array, the table and the piles. Shuffling rewrites card ids in place, so the
// records keep their links and positions while their faces change.
class DeckTest : public EngineTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the lines below override the table's deck and
        // add piles to it. Creation order matters too: stock becomes pile 0 and waste pile 1, the
        // index the tests expect in pileIndex.
        EngineTest::SetUp();
        table.cards = nullptr;   // no deck until CreateDeck
        table.cardCount = 0;
        stock = AddPile(0, 0, 76, 104, CardVisible | CardFaceDown, PileHideCovered);
        waste = AddPile(100, 0, 176, 104, CardVisible | CardPickable);
    }
    Pile* stock = nullptr;
    Pile* waste = nullptr;
    // Eight records more than a full pack, so that a deck can be made in which ids repeat.
    Card storage[60];
};

TEST_F(DeckTest, CreateDeckLaysAFreshDeckOnOnePileAndEmptiesTheOthers)
{
    // With every byte non-zero, the later checks for zero steps, targets and drawn flags pass only
    // if CreateDeck clears the records itself.
    std::memset(storage, 0x5a, sizeof storage);   // stale bytes from an earlier deal
    stock->first = &storage[7];                   // and a pile left over from it
    CreateDeck(storage, 52, CardHighlighted, waste);
    SOUND();

    EXPECT_EQ(table.cards, storage);
    EXPECT_EQ(table.cardCount, 52);
    EXPECT_EQ(stock->first, nullptr);
    ASSERT_EQ(waste->first, &storage[0]);
    EXPECT_EQ(GetPileTop(waste), &storage[51]);
    EXPECT_EQ(Name(GetPileTop(waste)), "AS");
    for (int i = 0; i < 52; ++i) {
        const Card& c = storage[i];
        EXPECT_EQ(c.id, i);
        EXPECT_EQ(c.pileIndex, 1);
        EXPECT_EQ(c.prev, i ? &storage[i - 1] : nullptr);
        EXPECT_EQ(c.next, i < 51 ? &storage[i + 1] : nullptr);
        // initial flags kept, the pile's card bits given, marked for drawing
        EXPECT_EQ(c.flags, CardHighlighted | CardVisible | CardPickable | CardRedrawNew);
        // The pile's corner is (100, 0) and cards sit two pixels inside it, giving (102, 2).
        // Without a fan all 52 cards share that place.
        EXPECT_EQ(c.x, 102);
        EXPECT_EQ(c.y, 2);
        EXPECT_EQ(c.stepX, 0);
        EXPECT_EQ(c.targetX, 0);
        EXPECT_EQ(c.drawnFlags, 0u);
    }
}

TEST_F(DeckTest, SquaredStockShowsOnlyItsTopCard)
{
    CreateDeck(storage, 52, 0, stock);
    SOUND();
    // PileHideCovered takes the visible bit from each card that has another on top, so only record
    // 51 keeps it.
    for (int i = 0; i < 51; ++i) EXPECT_FALSE(storage[i].flags & CardVisible) << i;
    EXPECT_EQ(storage[51].flags, CardVisible | CardFaceDown | CardRedrawNew);
}

TEST_F(DeckTest, DeckOfMoreThan52RecordsRepeatsIds)
{
    CreateDeck(storage, 60, 0, waste);
    SOUND();
    EXPECT_EQ(storage[51].id, 51);
    // Ids are the record index modulo 52: record 52 starts again at 0 and record 59 gets 59 - 52 =
    // 7. Ids 0 to 7 therefore occur twice, and shuffling must preserve those counts.
    EXPECT_EQ(storage[52].id, 0);
    EXPECT_EQ(storage[59].id, 7);

    ShuffleDeck();
    int seen[52] = {};
    for (int i = 0; i < 60; ++i) ++seen[storage[i].id];
    for (int id = 0; id < 52; ++id) EXPECT_EQ(seen[id], id < 8 ? 2 : 1) << id;
}

TEST_F(DeckTest, StackDeckWithoutPileLeavesEveryCardInNoPile)
{
    CreateDeck(storage, 52, 0, waste);
    StackDeck(nullptr);
    SOUND();
    EXPECT_EQ(waste->first, nullptr);
    for (int i = 0; i < 52; ++i) EXPECT_EQ(storage[i].pileIndex, -1);
    EXPECT_EQ(storage[0].next, &storage[1]);   // still chained, loose
}

TEST_F(DeckTest, EmptyDeckPutsNoCardOnThePile)
{
    CreateDeck(storage, 0, 0, waste);
    SOUND();
    EXPECT_EQ(waste->first, nullptr);
    EXPECT_EQ(table.cardCount, 0);
}

TEST_F(DeckTest, ShuffleDealsEveryIdOnceAndTouchesNothingElse)
{
    CreateDeck(storage, 52, 0, waste);
    Card before[52];
    std::memcpy(before, storage, sizeof before);
    ShuffleDeck();
    SOUND();

    int seen[52] = {};
    int moved = 0;
    for (int i = 0; i < 52; ++i) {
        ++seen[storage[i].id];
        if (storage[i].id != i) ++moved;
        Card expected = before[i];
        // Only the id may differ, so it is copied over before the whole record is compared byte
        // for byte. A changed link, flag or position would then show up.
        expected.id = storage[i].id;
        EXPECT_EQ(std::memcmp(&expected, &storage[i], sizeof(Card)), 0) << "record " << i;
    }
    for (int id = 0; id < 52; ++id) EXPECT_EQ(seen[id], 1) << id;
    // A random order leaves about one card of 52 in its place on average, so 40 is a very loose
    // bound.
    EXPECT_GT(moved, 40);
}

TEST_F(DeckTest, ShuffleDrawsFromThePoolAsItShrinks)
{
    CreateDeck(storage, 52, 0, waste);
    SeedRandom(777);
    int r0 = RandomValue(), r1 = RandomValue(), r2 = RandomValue();
    // Replay by hand: take entry r mod n, move the last entry into its place.
    std::vector<int> pool(52);
    for (int i = 0; i < 52; ++i) pool[i] = i;
    int expected[3];
    int draws[3] = {r0, r1, r2};
    for (int i = 0; i < 3; ++i) {
        int n = 52 - i;
        int r = draws[i] % n;
        expected[i] = pool[r];
        // If the first draw gives r = 5, record 0 gets id 5 and entry 5 becomes 51. The next draw
        // is then taken modulo 51 over the entries that remain.
        pool[r] = pool[n - 1];
    }
    SeedRandom(777);
    ShuffleDeck();
    EXPECT_EQ(storage[0].id, expected[0]);
    EXPECT_EQ(storage[1].id, expected[1]);
    EXPECT_EQ(storage[2].id, expected[2]);

    SeedRandom(777);
    Card first[52];
    std::memcpy(first, storage, sizeof first);
    // The deck is already shuffled here, so equal results also show that the outcome depends on
    // the seed and not on the order the cards were in.
    ShuffleDeck();
    EXPECT_EQ(std::memcmp(first, storage, sizeof first), 0) << "the same seed deals the same game";
}

TEST_F(DeckTest, ShuffleWithoutMemoryLeavesTheDeckUnshuffled)
{
    CreateDeck(storage, 52, 0, waste);
    ShuffleDeck();
    int shuffled = 0;
    for (int i = 0; i < 52; ++i) shuffled += storage[i].id != i;
    // Without this the final check would prove nothing: ids must be out of order first, so that
    // finding them in order shows the failed shuffle reset them.
    ASSERT_GT(shuffled, 0);
    FailAllocationAfter(0);
    ShuffleDeck();
    SOUND();
    for (int i = 0; i < 52; ++i) EXPECT_EQ(storage[i].id, i);
}

TEST_F(DeckTest, ReleaseDeckEmptiesThePilesButKeepsSplitCards)
{
    CreateDeck(storage, 52, 0, waste);
    waste->splitCard = &storage[40];
    ReleaseDeck();
    SOUND();
    EXPECT_EQ(table.cards, nullptr);
    EXPECT_EQ(table.cardCount, 0);
    EXPECT_EQ(waste->first, nullptr);
    EXPECT_EQ(stock->first, nullptr);
    EXPECT_EQ(waste->splitCard, &storage[40]);
}

TEST(CardIdentity, RankValuePutsTheAceLowestAndDiamondsAndHeartsAreRed)
{
    // An id is suit * 13 plus a position running from two (0) to ace (12). For example 49 = 3 * 13
    // + 10 is the queen of spades. Suits 0 and 1 are red, so every id below 26 is red.
    struct Case { int id, suit, rankValue, red; };
    const Case cases[] = {
        {0, 0, RankTwo, 1},     // two of diamonds
        {11, 0, RankKing, 1},   // king of diamonds
        {12, 0, RankAce, 1},    // ace of diamonds
        {13, 1, RankTwo, 1},    // two of hearts
        {25, 1, RankAce, 1},    // ace of hearts, the last red card
        {26, 2, RankTwo, 0},    // two of clubs, the first black one
        {38, 2, RankAce, 0},    // ace of clubs
        {51, 3, RankAce, 0},    // ace of spades
        {49, 3, RankQueen, 0},  // queen of spades
        {35, 2, RankJack, 0},   // jack of clubs
        {21, 1, RankTen, 1},    // ten of hearts
    };
    for (const Case& k : cases) {
        Card card{};
        card.id = k.id;
        EXPECT_EQ(CardSuit(&card), k.suit) << k.id;
        EXPECT_EQ(CardRankValue(&card), k.rankValue) << k.id;
        EXPECT_EQ(CardIsRed(&card), k.red) << k.id;
    }
}

TEST(RandomGenerator, GivesNonNegative31BitValuesRepeatablyFromASeed)
{
    SeedRandom(1);
    std::vector<int> a;
    int highest = 0, lowest = 0x7fffffff;
    long long oddCount = 0;
    for (int i = 0; i < 20000; ++i) {
        int v = RandomValue();
        ASSERT_GE(v, 0);
        a.push_back(v);
        highest = std::max(highest, v);
        lowest = std::min(lowest, v);
        oddCount += v & 1;
    }
    // The top 2^20 values are one in 2048 of the range, so about ten of the 20000 draws should
    // land there.
    EXPECT_GT(highest, 0x7fffffff - (1 << 20));   // the whole 31-bit range is used
    EXPECT_LT(lowest, 1 << 20);
    EXPECT_NEAR(static_cast<double>(oddCount) / 20000, 0.5, 0.03);

    SeedRandom(1);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(RandomValue(), a[i]);
    SeedRandom(2);
    int same = 0;
    for (int i = 0; i < 100; ++i) same += RandomValue() == a[i];
    // Two different seeds may still agree by chance, so a couple of matches are tolerated.
    EXPECT_LT(same, 3);
}

TEST(RandomGenerator, ParsesASeedWrittenAsADecimalNumberOnly)
{
    struct Case {
        const char* text;
        bool taken;
        unsigned int seed;  // when taken
    } cases[] = {
        {"0", true, 0u},
        {"42", true, 42u},
        {"0042", true, 42u},
        {"4294967295", true, 4294967295u},
        {"00000000004294967295", true, 4294967295u},
        {nullptr, false, 0},
        {"", false, 0},
        {"4294967296", false, 0},            // one past the largest seed
        {"99999999999999999999999", false, 0},  // would wrap a 64-bit sum
        {"-1", false, 0},
        {"+1", false, 0},
        {" 1", false, 0},
        {"1 ", false, 0},
        {"12x", false, 0},
        {"0x10", false, 0},
        {"1.5", false, 0},
    };
    for (const Case& c : cases) {
        // This value shows whether the output was written: rejected text must leave 777 in place.
        unsigned int seed = 777;
        EXPECT_EQ(c.taken, ParseSeed(c.text, &seed)) << (c.text ? c.text : "(null)");
        EXPECT_EQ(c.taken ? c.seed : 777u, seed) << (c.text ? c.text : "(null)");
    }
}

static RECT queriedRect;
static HWND queriedWindow;
static BOOL WINAPI FakeClientRect(HWND window, LPRECT rect)
{
    queriedWindow = window;
    *rect = queriedRect;
    return TRUE;
}
static BOOL WINAPI FailingClientRect(HWND, LPRECT rect)
{
    // Writes to the rectangle before failing, so the test notices if a partial result reaches the
    // table.
    rect->left = 99;
    return FALSE;
}

TEST_F(EngineTest, UpdateClientRectStoresWhatTheWindowReports)
{
    // Never used as a real window; the fake only records it for comparison.
    HWND window = reinterpret_cast<HWND>(0x1234);
    table.clientRect = RECT{1, 2, 3, 4};
    UpdateClientRect(window);   // no hook yet: nothing to ask
    EXPECT_EQ(table.clientRect.right, 3);

    queriedRect = RECT{0, 0, 640, 480};
    GetClientRectHook = FakeClientRect;
    UpdateClientRect(window);
    EXPECT_EQ(queriedWindow, window);
    EXPECT_EQ(table.clientRect.left, 0);
    EXPECT_EQ(table.clientRect.right, 640);
    EXPECT_EQ(table.clientRect.bottom, 480);

    GetClientRectHook = FailingClientRect;
    UpdateClientRect(window);
    EXPECT_EQ(table.clientRect.left, 0) << "a failed query keeps the rectangle";
    EXPECT_EQ(table.clientRect.right, 640);
}

}  // namespace
