#pragma once

#include <QObject>

using TObject = QObject;

enum TMouseButton { mbLeft, mbRight, mbMiddle };

// Which modifier keys and buttons were down during a pointer event.
enum TShiftFlag : unsigned {
    ssShift = 1u << 0,
    ssAlt = 1u << 1,
    ssCtrl = 1u << 2,
    ssLeft = 1u << 3,
    ssRight = 1u << 4,
    ssMiddle = 1u << 5,
};
using TShiftState = unsigned;
