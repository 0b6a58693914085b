// Screen-reader support for the controls that draw themselves: each highlight
// circle is a button named for its option, each jumper drawing a button named
// for its position in words.
#pragma once

class QString;
class TThreeJumper;

// Installs the accessibility factory once; the controls call it as they are made.
void installSetupAccessibility();

// The jumper's position as a screen reader says it.
QString jumperPositionInWords(const TThreeJumper& jumper);
