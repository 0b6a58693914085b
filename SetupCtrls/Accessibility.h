// Screen-reader support for the controls that draw themselves: each highlight
// circle is a two-state control (pressed in while its popup is pinned) named for
// its option (or as its layout names it), each jumper drawing a button named for
// its position in words; the inside of a text box never reads as focused beside
// the text box; a drop-down list's choice is its text; and labels that a screen
// reader reads out for controls that show none.
#pragma once

class QString;
class QWidget;
class TThreeJumper;

// Installs the accessibility factory once; the controls call it as they are made.
void installSetupAccessibility();

// The jumper's position as a screen reader says it.
QString jumperPositionInWords(const TThreeJumper& jumper);

// Gives `control` a label that only a screen reader finds: a hidden label beside it whose
// buddy it is. A drop-down list on Linux is named by its current item and labelled by its
// buddy labels, whatever name the control itself is given; its text is its current item,
// which a screen reader says as the list's value.
void labelForScreenReaders(QWidget* control, const QString& label);
