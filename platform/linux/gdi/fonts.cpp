// Win32 face names to the families asked of fontconfig.
#include "gdi/fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStyle>
#include <QStyleFactory>

#include <fontconfig/fontconfig.h>

#include <thread>

namespace kwt::gdi {

namespace {

const char* const kDialogFaces[] = {"MS Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "Microsoft Sans Serif"};

// Faces of nearly the dialog faces' widths and heights, the one most often
// installed first. At 8 points and 96 dots per inch they give the dialog base
// units 6 x 12, where Win32's "MS Sans Serif" gives 6 x 13.
const char* const kMetricFaces[] = {"Liberation Sans", "Arimo", "Arial"};

bool IsDialogFace(const QString& face)
{
    for (const char* name : kDialogFaces)
        if (face.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return true;
    return false;
}

}   // namespace

QString FamilyForFace(const QString& face)
{
    const QString trimmed = face.trimmed();
    if (!IsDialogFace(trimmed)) return face;
    static const QString installed = [] {
        for (const char* name : kMetricFaces)
            if (QFontDatabase::hasFamily(QLatin1String(name))) return QString::fromLatin1(name);
        return QString();
    }();
    return installed.isEmpty() ? face : installed;
}

namespace {

std::thread& FontConfigurationReader()
{
    static std::thread* reader = new std::thread;
    return *reader;
}

}   // namespace

void StartReadingFontConfiguration()
{
    std::thread& reader = FontConfigurationReader();
    if (reader.joinable()) return;
    // What it reads is fontconfig's current configuration, the one Qt uses;
    // when it cannot be read, Qt's own first question fails as it would.
    reader = std::thread([] { FcInit(); });
}

void ChooseStyleForTheFonts()
{
    if (FontConfigurationReader().joinable()) FontConfigurationReader().join();
    if (!qApp || QFontInfo(QApplication::font()).pixelSize() > 0) return;
    if (QStyle* plain = QStyleFactory::create(QStringLiteral("Windows"))) QApplication::setStyle(plain);
}

}   // namespace kwt::gdi
