#pragma once
// The fonts that the forms and the program name but a Linux desktop lacks
// (Tahoma, MS Sans Serif, Arial) stand for the system's sans-serif font, so
// that the forms' fixed sizes and captions are measured with a real font.

// Idempotent; needs the application object. A family the system has is
// left alone.
void substituteFormFonts();
