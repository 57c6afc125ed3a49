// Test support for controls and the help windows (testing_dialogs.h).
#include "testing_dialogs.h"

#include "control_scrollbar.h"
#include "help.h"
#include "window_internal.h"

#include <QMessageBox>
#include <QStyle>
#include <QStyleOptionSlider>

namespace kwt::testing {

namespace {

QStyle::SubControl SubControlOf(ScrollBarPart part)
{
    switch (part) {
    case ScrollBarPart::LineBack: return QStyle::SC_ScrollBarSubLine;
    case ScrollBarPart::LineOn:   return QStyle::SC_ScrollBarAddLine;
    case ScrollBarPart::PageBack: return QStyle::SC_ScrollBarSubPage;
    case ScrollBarPart::PageOn:   return QStyle::SC_ScrollBarAddPage;
    case ScrollBarPart::Thumb:    return QStyle::SC_ScrollBarSlider;
    case ScrollBarPart::Trough:   return QStyle::SC_ScrollBarGroove;
    }
    return QStyle::SC_None;
}

QWidget* HelpWidget(HelpWindow which)
{
    return which == HelpWindow::Message ? HelpMessageWindow() : HelpViewerWindow();
}

}   // namespace

RECT ScrollBarPartRect(HWND bar, ScrollBarPart part)
{
    user::Window* record = user::FindWindowRecord(bar);
    auto* widget = record ? dynamic_cast<ScrollBarWidget*>(record->client) : nullptr;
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
    option.state |= QStyle::State_Horizontal;
    QRect rect = widget->style()->subControlRect(QStyle::CC_ScrollBar, &option, SubControlOf(part), widget);
    return RECT{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};
}

bool HelpWindowExists(HelpWindow which)
{
    return HelpWidget(which) != nullptr;
}

bool HelpWindowShown(HelpWindow which)
{
    QWidget* widget = HelpWidget(which);
    return widget && widget->isVisible();
}

void HideHelpWindow(HelpWindow which)
{
    if (QWidget* widget = HelpWidget(which)) widget->hide();
}

std::string HelpMessageText()
{
    auto* message = qobject_cast<QMessageBox*>(HelpMessageWindow());
    return message ? message->text().toStdString() : std::string();
}

}  // namespace kwt::testing
