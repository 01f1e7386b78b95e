#include "ProgramIcon.h"

// The icons live in this static library's resources, which only a call registers (at global scope,
// where the resource's own function is declared).
static void loadResources() {
    Q_INIT_RESOURCE(app);
}

QIcon programIcon() {
    loadResources();
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
    return icon;
}
