/*
 * Decimal conversions: blanks around the text are ignored, and overflow gives 0.
 */
#include "platform/runtime/conversions.h"

int StrToInt(const QString& S) {
    bool ok = false;
    const int value = S.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

QString IntToStr(int Value) {
    return QString::number(Value);
}
