#pragma once
// The sunken horizontal lines that the dialogs draw beside their section
// headings, painted so that they keep their dark row at every screen scale.

class QWidget;

// Paints every sunken one-pixel horizontal line frame inside the dialog as
// the style does at a screen scale of 1: a row of the palette's dark colour
// over a row of its light colour, as two filled rows. At a scale of 1.5 the
// style's two one-pixel lines overlap on the device's pixels wherever the
// frame stands at an odd row, and the light one, drawn second, covered the
// dark one wholly.
void paintSunkenLinesAsRows(QWidget *dialog);
