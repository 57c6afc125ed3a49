// Draws every picture of the three programs into one folder:
//   kwt_picture_generator <output folder> [--sheet <deck.png>]
// Card faces, back and mask, the splash pictures, the icons and Lantern
// Night's table picture. The output depends on nothing but this code and the
// Liberation fonts, so every build draws the same bytes.
#include "back.h"
#include "cardshape.h"
#include "faces.h"
#include "games.h"
#include "icons.h"
#include "picturefiles.h"
#include "sheet.h"
#include "splash.h"
#include "tablepicture.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <cstdio>

namespace {

int Fail(const QString& what)
{
    std::fprintf(stderr, "kwt_picture_generator: %s\n", qPrintable(what));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    // Fonts need a GUI application; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    QString outputDir, sheetPath;
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == "--sheet" && i + 1 < arguments.size()) sheetPath = arguments[++i];
        else if (outputDir.isEmpty()) outputDir = arguments[i];
        else return Fail("usage: kwt_picture_generator <output folder> [--sheet <deck.png>]");
    }
    if (outputDir.isEmpty()) return Fail("usage: kwt_picture_generator <output folder> [--sheet <deck.png>]");
    // Another font would draw other pictures: stop rather than substitute.
    for (const char* family : {"Liberation Sans", "Liberation Sans Narrow", "Liberation Serif"})
        if (!QFontDatabase::hasFamily(family))
            return Fail(QString("the font %1 is missing (package fonts-liberation)").arg(family));
    QDir dir(outputDir);
    if (!dir.mkpath(".")) return Fail("cannot make " + outputDir);
    const auto file = [&dir](const QString& name) { return dir.filePath(name); };

    // Each picture at 1x under its own name, and drawn again at 2x and 3x as
    // name@2x.bmp and name@3x.bmp, which the resource step takes along.
    std::vector<unsigned char> mask;
    std::vector<QImage> cards;
    for (int factor : {3, 2, 1}) {
        SetPictureScale(factor);
        const QString suffix = factor == 1 ? QString() : QString("@%1x").arg(factor);
        const auto bmp = [&](const QString& stem) { return stem + suffix + ".bmp"; };
        mask = CardMaskBits();
        if (!WriteBmp1(mask, kCardWidth * factor, kCardHeight * factor, file(bmp("card_mask"))))
            return Fail("cannot write " + bmp("card_mask"));
        cards.clear();
        for (int id = 0; id < 52; ++id) {
            cards.push_back(DrawCardFace(id));
            const QString name = bmp(QString("card_%1").arg(id, 2, 10, QChar('0')));
            if (!WriteBmp24(cards.back(), file(name))) return Fail("cannot write " + name);
        }
        cards.push_back(DrawCardBack());
        if (!WriteBmp24(cards.back(), file(bmp("card_back")))) return Fail("cannot write " + bmp("card_back"));
        for (Game game : kGames) {
            const QString splash = bmp("splash_" + GameStem(game));
            if (!WriteBmp24(DrawSplash(game, cards), file(splash))) return Fail("cannot write " + splash);
        }
        if (!WriteBmp24(DrawTablePicture(), file(bmp("lantern_picture"))))
            return Fail("cannot write " + bmp("lantern_picture"));
    }

    // The icons hold both designs at every scale in one file: the 32 and 16
    // pixel ones at 1x first, then each drawn again at 2x and 3x (the 16 at
    // 2x has the 32's size: the window system tells them apart by design).
    for (Game game : kGames) {
        const QString icon = "icon_" + GameStem(game) + ".ico";
        if (!WriteIco({DrawIcon(game, 32), DrawIcon(game, 16), DrawIcon(game, 16, 2), DrawIcon(game, 16, 3),
                       DrawIcon(game, 32, 2), DrawIcon(game, 32, 3)},
                      file(icon)))
            return Fail("cannot write " + icon);
        for (int size : kThemeIconSizes) {
            const QString themeIcon = QString("icon_%1_%2.png").arg(GameStem(game)).arg(size);
            if (!DrawIcon(game, size).save(file(themeIcon), "PNG")) return Fail("cannot write " + themeIcon);
        }
    }

    if (!sheetPath.isEmpty() && !DrawDeckSheet(cards, mask, 2).save(sheetPath, "PNG"))
        return Fail("cannot write " + sheetPath);
    return 0;
}
