// Font faces for the layer's text: GDI's fonts (CreateFontIndirectA) and the
// fonts of dialog templates ask for faces by their Win32 names, and Qt finds
// them through fontconfig.
#pragma once

#include <QString>

namespace kwt::gdi {

// The family to ask for a Win32 face name. The classic dialog faces ("MS Sans
// Serif", "MS Shell Dlg", "MS Shell Dlg 2", "Microsoft Sans Serif"), which
// fontconfig knows no match for, become an installed face of nearly their
// metrics (Liberation Sans, Arimo or Arial), so that dialogs keep the size
// their templates were designed for; every other name, and these when none of
// those faces is installed, is asked for as it is.
QString FamilyForFace(const QString& face);

// Fontconfig reads its configuration (dozens of XML files) when a font is
// first asked for, which Qt does as the program first measures text. Read on
// a thread of its own from the start of the process, while Qt connects to
// the display, it is ready by then. ChooseStyleForTheFonts, the first
// question, waits for it.
void StartReadingFontConfiguration();

// Without a single usable font, Qt's default style asks every menu item's
// font for its size, gets none and complains on standard error for each
// item it draws. The plain Windows style draws without asking; it takes
// over then. Call once the application exists.
void ChooseStyleForTheFonts();

}   // namespace kwt::gdi
