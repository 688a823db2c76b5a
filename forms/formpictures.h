#pragma once
// The picture collection (":/images/...") is compiled into an object that the
// static libraries carry, and a program links it only when something refers
// to it. The forms that show its pictures refer to it through this call.

// Registers the collection once; cheap to call again.
void useFormPictures();
