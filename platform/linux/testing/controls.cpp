// Test support for controls (testing/controls.h).
#include "testing/controls.h"

#include "controls/scrollbar.h"
#include "user/user.h"

#include <QStyle>
#include <QStyleOptionSlider>

namespace kwt::testing {

namespace {

// Finds where a part of a scroll bar lies by asking the widget's own style, so a test can press on
// it without knowing the layout. The window handle leads to the client widget, whose range and
// position fill a style option; the part is turned into Qt's sub-control and the style returns its
// rectangle.
QStyle::SubControl SubControlOf(ScrollBarPart part)
{
    switch (part) {
    case ScrollBarPart::LineBack: return QStyle::SC_ScrollBarSubLine;
    case ScrollBarPart::LineOn: return QStyle::SC_ScrollBarAddLine;
    case ScrollBarPart::PageBack: return QStyle::SC_ScrollBarSubPage;
    case ScrollBarPart::PageOn: return QStyle::SC_ScrollBarAddPage;
    case ScrollBarPart::Thumb: return QStyle::SC_ScrollBarSlider;
    case ScrollBarPart::Trough: return QStyle::SC_ScrollBarGroove;
    }
    return QStyle::SC_None;
}

}   // namespace

RECT ScrollBarPartRect(HWND bar, ScrollBarPart part)
{
    user::Window* record = user::FindWindowRecord(bar);
    auto* widget = record ? dynamic_cast<controls::ScrollBarWidget*>(record->client) : nullptr;
    if (!widget) return RECT{};
    QStyleOptionSlider option;
    option.initFrom(widget);
    option.subControls = QStyle::SC_All;
    option.orientation = Qt::Horizontal;
    option.minimum = widget->minimum();
    option.maximum = widget->maximum();
    option.sliderPosition = widget->position();
    option.sliderValue = option.sliderPosition;
    option.pageStep = 0;
    // This has to follow initFrom, which resets the state flags.
    option.state |= QStyle::State_Horizontal;
    QRect rect = widget->style()->subControlRect(QStyle::CC_ScrollBar, &option, SubControlOf(part), widget);
    // QRect's right and bottom are the last pixels inside, while a RECT's lie one past them: a
    // part 16 pixels wide at 0 has right() 15 and gives 16 here.
    return RECT{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};
}

}   // namespace kwt::testing
