#include "Program.h"

#include <QPixmap>

#include "Application.h"
#include "resources/tovrel-whois.xpm"

QIcon ProgramIcon() {
    return QIcon(QPixmap(tovrel_whois_xpm));
}

void SetUpApplication(TApplication& application) {
    application.SetIdentity({
        .name = ProgramTitle,
        .organization = "Tovrel",
        .version = TOVREL_VERSION,
        .desktopEntry = "tovrel-whois",
    });
    application.SetTitle(ProgramTitle);
    application.setWindowIcon(ProgramIcon());
}
