#pragma once
// The paper sizes and paper sources that Page Setup offers for printing. The
// row index is the combo-box index; the millimetres (portrait, whole
// millimetres) draw the preview, and `pageSize` is the printer's size of the
// same sheet, so that what is printed is what the preview shows. The B rows
// are the Japanese (JIS) B series, whose millimetres these are; Qt's plain B
// sizes are the smaller ISO ones.

#include <QPageSize>
#include <QPrinter>

#include <array>

struct PageSizeRow {
  qint32 id;
  const char *name;
  double width;
  double height;
  QPageSize::PageSizeId pageSize;
};

struct PaperSourceRow {
  qint32 id;
  const char *name;
  QPrinter::PaperSource source;
};

extern const std::array<PageSizeRow, 30> pageSizeTable;
extern const std::array<PaperSourceRow, 13> paperSourceTable;

// The row whose printer size is `size`, or -1 when the table has none.
int pageSizeRow(QPageSize::PageSizeId size);
