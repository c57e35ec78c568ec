/*
 * Builds the window's font. On first use it registers substitute families for the Japanese family
 * name, then returns a font of that family set to 12 pixels.
 */
#include "WindowFont.h"

#include <QStringList>

namespace {

const QString Family = QStringLiteral("ＭＳ Ｐゴシック");

void SubstituteJapaneseFamilies() {
    // The static's initializer runs only on the first call, so repeated calls add the
    // substitutions once per process.
    static const bool substituted = [] {
        QFont::insertSubstitutions(Family, {
            QStringLiteral("IPAPGothic"),
            QStringLiteral("IPA Pゴシック"),
            QStringLiteral("VL PGothic"),
            QStringLiteral("TakaoPGothic"),
            QStringLiteral("Noto Sans CJK JP"),
            QStringLiteral("Source Han Sans JP"),
            QStringLiteral("IPAGothic"),
            QStringLiteral("VL Gothic"),
            QStringLiteral("TakaoGothic"),
        });
        return true;
    }();
    (void)substituted;
}

}  // namespace

QFont WindowFont() {
    SubstituteJapaneseFamilies();
    QFont font(Family);
    font.setPixelSize(12);
    return font;
}
