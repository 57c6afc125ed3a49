// Must not compile: code above the platform has no Qt headers.
#include "shell/main.h"

#include <QWidget>

int QtWallProbe()
{
    return sizeof(QWidget) > 0;
}
