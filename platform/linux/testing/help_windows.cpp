// Test support for the help windows (testing/help_windows.h).
#include "testing/help_windows.h"

#include "help/help.h"

#include <QMessageBox>
#include <QWidget>

namespace kwt::testing {

namespace {

// Picks one of the two help windows and lets a test check, hide or read it; the widget is fetched
// afresh on each call, and a null one counts as not existing.
QWidget* HelpWidget(HelpWindow which)
{
    return which == HelpWindow::Message ? help::HelpMessageWindow() : help::HelpViewerWindow();
}

}   // namespace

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
    // The cast gives null both for no window and for one that is not a QMessageBox, so either
    // yields an empty string.
    auto* message = qobject_cast<QMessageBox*>(help::HelpMessageWindow());
    return message ? message->text().toStdString() : std::string();
}

}   // namespace kwt::testing
