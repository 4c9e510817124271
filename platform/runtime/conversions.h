#pragma once

#include <QString>

// Decimal text to a number. Text that is not a plain decimal integer converts to 0, so a stray
// character can never stop the game.
int StrToInt(const QString& S);
QString IntToStr(int Value);
