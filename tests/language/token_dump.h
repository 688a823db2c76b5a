// Test helper: runs the scanner over a text and describes each token as a
// short text («FN1:sin», «LETTER:x», «INTDEC:2.», «'('», «-126»).
#pragma once

#include <string>

std::string scanTokens(const std::string &bytes, int base, int max_tokens = 60);
