#pragma once

#include <QFont>
#include <QString>

// The window's font at the given pixel height: the designed Latin face, then a Traditional Chinese
// face for the CJK captions so their glyphs take the Traditional forms. Where no installed font
// has those, it says once on standard error which package brings one.
QFont FormFont(int pixelHeight);

// A face for the font's first, Latin face, the same in every locale: the first installed of the
// Latin faces the system's font library comes with, else the face that library gives for it;
// empty where there is no font at all.
QString LatinFace(const QFont& font);
