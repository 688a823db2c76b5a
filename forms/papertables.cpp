/*
 * Lookup tables that pair page sizes and paper sources with a numeric id, a display name and the
 * Qt value. Page rows also carry width and height in millimetres. Each row's id equals its index
 * in the array.
 */
#include "forms/papertables.h"

// Rows are not in size order, for example B10 sits between B1 and B2. The B rows map to JIS B
// sizes. Ledger is listed wider than tall, the reverse of Tabloid.
const std::array<PageSizeRow, 30> pageSizeTable = {{
    {0, "A4", 210, 297, QPageSize::A4},
    {1, "B5", 182, 257, QPageSize::JisB5},
    {2, "Letter", 216, 279, QPageSize::Letter},
    {3, "Legal", 216, 356, QPageSize::Legal},
    {4, "Executive", 191, 254, QPageSize::Executive},
    {5, "A0", 841, 1189, QPageSize::A0},
    {6, "A1", 594, 841, QPageSize::A1},
    {7, "A2", 420, 594, QPageSize::A2},
    {8, "A3", 297, 420, QPageSize::A3},
    {9, "A5", 148, 210, QPageSize::A5},
    {10, "A6", 105, 148, QPageSize::A6},
    {11, "A7", 74, 105, QPageSize::A7},
    {12, "A8", 52, 74, QPageSize::A8},
    {13, "A9", 37, 52, QPageSize::A9},
    {14, "B0", 1030, 1456, QPageSize::JisB0},
    {15, "B1", 728, 1030, QPageSize::JisB1},
    {16, "B10", 32, 45, QPageSize::JisB10},
    {17, "B2", 515, 728, QPageSize::JisB2},
    {18, "B3", 364, 515, QPageSize::JisB3},
    {19, "B4", 257, 364, QPageSize::JisB4},
    {20, "B6", 128, 182, QPageSize::JisB6},
    {21, "B7", 91, 128, QPageSize::JisB7},
    {22, "B8", 64, 91, QPageSize::JisB8},
    {23, "B9", 45, 64, QPageSize::JisB9},
    {24, "C5E", 163, 229, QPageSize::C5E},
    {25, "Comm10E", 105, 241, QPageSize::Comm10E},
    {26, "DLE", 110, 220, QPageSize::DLE},
    {27, "Folio", 210, 330, QPageSize::Folio},
    {28, "Ledger", 432, 279, QPageSize::Ledger},
    {29, "Tabloid", 279, 432, QPageSize::Tabloid},
}};

// "Auto Select" is the only name containing a space; it maps to QPrinter::Auto.
const std::array<PaperSourceRow, 13> paperSourceTable = {{
    {0, "OnlyOne", QPrinter::OnlyOne},
    {1, "Lower", QPrinter::Lower},
    {2, "Middle", QPrinter::Middle},
    {3, "Manual", QPrinter::Manual},
    {4, "Envelope", QPrinter::Envelope},
    {5, "EnvelopeManual", QPrinter::EnvelopeManual},
    {6, "Auto Select", QPrinter::Auto},
    {7, "Tractor", QPrinter::Tractor},
    {8, "SmallFormat", QPrinter::SmallFormat},
    {9, "LargeFormat", QPrinter::LargeFormat},
    {10, "LargeCapacity", QPrinter::LargeCapacity},
    {11, "Cassette", QPrinter::Cassette},
    {12, "FormSource", QPrinter::FormSource},
}};

// Linear scan returning the id of the first row whose Qt size matches, e.g. QPageSize::Letter
// gives 2. A size that is not in the table gives -1.
int pageSizeRow(QPageSize::PageSizeId size) {
  for (const PageSizeRow &row : pageSizeTable)
    if (row.pageSize == size) return row.id;
  return -1;
}
