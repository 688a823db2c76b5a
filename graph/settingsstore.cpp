// The "/graphic/" keys of the settings store and the value each reads as when
// it is missing.

#include "graph/settingsstore.h"

#include <QSettings>

namespace {

// Indexed in step with axes() below, so axisNames[i] names the settings that axes(s, i) returns;
// it builds keys such as "min/x" and "x/color".
const char *const axisNames[3] = {"x", "y", "z"};

// Every key passes through here, so the store's "/graphic/" group holds all of them, e.g. "scl/y"
// becomes "/graphic/scl/y".
QString key(const QString &path) { return QStringLiteral("/graphic/") + path; }

double readDouble(const QSettings &store, const QString &path, double missing) {
  bool ok = false;
  double v = store.value(key(path), missing).toDouble(&ok);
  return ok ? v : missing;
}

// Like readDouble, with 0 both for an absent key and for a value that is not a whole number.
int readInt(const QSettings &store, const QString &path) {
  bool ok = false;
  int v = store.value(key(path), 0).toInt(&ok);
  return ok ? v : 0;
}

bool readBool(const QSettings &store, const QString &path) {
  return store.value(key(path), false).toBool();
}

QString readText(const QSettings &store, const QString &path) {
  return store.value(key(path), QString()).toString();
}

// Parses into a copy and assigns only when fromString succeeds, so a rejected text leaves the
// caller's font as it was.
void readFont(const QSettings &store, const QString &path, QFont &font) {
  const QString text = readText(store, path);
  if (text.isEmpty()) return;
  QFont read = font;
  if (read.fromString(text)) font = read;
}

// Anything but the three graph kinds reads as nothing drawn.
int kindInRange(int v) { return v >= 0 && v <= 2 ? v : 0; }

// Keys are nested under the layout's name, e.g. "report1/width"; a missing width or height reads
// as 0, which renderGraph turns down without touching its target.
void readLayout(const QSettings &store, const QString &name, PageLayout &layout) {
  layout.hcenter = readBool(store, name + "/hcenter");
  layout.vcenter = readBool(store, name + "/vcenter");
  layout.width = readDouble(store, name + "/width", 0);
  layout.height = readDouble(store, name + "/height", 0);
  layout.left = readDouble(store, name + "/left", 0);
  layout.right = readDouble(store, name + "/right", 0);
  layout.top = readDouble(store, name + "/top", 0);
  layout.bottom = readDouble(store, name + "/bottom", 0);
}

// Writes the same eight keys readLayout reads, so a layout written here reads back under the same
// names.
void writeLayout(QSettings &store, const QString &name, const PageLayout &layout) {
  store.setValue(key(name + "/hcenter"), layout.hcenter);
  store.setValue(key(name + "/vcenter"), layout.vcenter);
  store.setValue(key(name + "/width"), layout.width);
  store.setValue(key(name + "/height"), layout.height);
  store.setValue(key(name + "/left"), layout.left);
  store.setValue(key(name + "/right"), layout.right);
  store.setValue(key(name + "/top"), layout.top);
  store.setValue(key(name + "/bottom"), layout.bottom);
}

// i runs from 0 to 2 only, in axisNames's order: x, y, z.
AxisSettings *axes(GraphSettings &s, int i) {
  AxisSettings *all[3] = {&s.x, &s.y, &s.z};
  return all[i];
}

const AxisSettings *axes(const GraphSettings &s, int i) {
  const AxisSettings *all[3] = {&s.x, &s.y, &s.z};
  return all[i];
}

}  // namespace

// The range is the one group with its own missing values: with no keys at all each axis spans -100
// to 100 with a scale step of 25.
void readGraphSettings(const QSettings &store, GraphSettings &s, int &mode, int &stat) {
  for (int i = 0; i < 3; ++i) {
    const QString a = axisNames[i];
    s.range.min[i] = readDouble(store, "min/" + a, -100);
    s.range.max[i] = readDouble(store, "max/" + a, 100);
    s.range.scl[i] = readDouble(store, "scl/" + a, 25);
  }
  s.header = readBool(store, "header");
  s.legend = readBool(store, "legend");
  readFont(store, "title_font", s.title_font);
  readFont(store, "unit_font", s.unit_font);
  readFont(store, "scale_font", s.scale_font);
  s.scientific_color = clampColorIndex(readInt(store, "scientific_color"));
  s.statistic_color = clampColorIndex(readInt(store, "statistic_color"));
  s.precision = readInt(store, "precision");
  s.title = readText(store, "title");
  s.grid = readBool(store, "grid");
  s.lightning = readBool(store, "lightning");
  s.adjust = readBool(store, "adjust");
  s.rescale = readBool(store, "rescale");
  // A stored kind outside 0 to 2, such as 5, reads as 0.
  mode = kindInRange(readInt(store, "mode"));
  stat = kindInRange(readInt(store, "stat"));
  readLayout(store, "report1", s.report1);
  readLayout(store, "report2", s.report2);
  for (int i = 0; i < 3; ++i) {
    const QString a = QString(axisNames[i]) + "/";
    AxisSettings &axis = *axes(s, i);
    axis.color = clampColorIndex(readInt(store, a + "color"));
    axis.unit = readText(store, a + "unit");
    axis.axis = readBool(store, a + "axis");
    axis.numbers = readBool(store, a + "numbers");
    axis.grid = readBool(store, a + "grid");
    axis.trace = readBool(store, a + "trace");
  }
}

// Mirrors readGraphSettings key for key; mode and stat are written as given, and readGraphSettings
// brings them back into range.
void writeGraphSettings(QSettings &store, const GraphSettings &s, int mode, int stat) {
  for (int i = 0; i < 3; ++i) {
    const QString a = axisNames[i];
    store.setValue(key("min/" + a), s.range.min[i]);
    store.setValue(key("max/" + a), s.range.max[i]);
    store.setValue(key("scl/" + a), s.range.scl[i]);
  }
  store.setValue(key("header"), s.header);
  store.setValue(key("legend"), s.legend);
  // Fonts are stored as QFont::toString text, the form readFont hands back to fromString.
  store.setValue(key("title_font"), s.title_font.toString());
  store.setValue(key("unit_font"), s.unit_font.toString());
  store.setValue(key("scale_font"), s.scale_font.toString());
  store.setValue(key("scientific_color"), s.scientific_color);
  store.setValue(key("statistic_color"), s.statistic_color);
  store.setValue(key("precision"), s.precision);
  store.setValue(key("title"), s.title);
  store.setValue(key("grid"), s.grid);
  store.setValue(key("lightning"), s.lightning);
  store.setValue(key("adjust"), s.adjust);
  store.setValue(key("rescale"), s.rescale);
  store.setValue(key("mode"), mode);
  store.setValue(key("stat"), stat);
  writeLayout(store, "report1", s.report1);
  writeLayout(store, "report2", s.report2);
  for (int i = 0; i < 3; ++i) {
    const QString a = QString(axisNames[i]) + "/";
    const AxisSettings &axis = *axes(s, i);
    store.setValue(key(a + "color"), axis.color);
    store.setValue(key(a + "unit"), axis.unit);
    store.setValue(key(a + "axis"), axis.axis);
    store.setValue(key(a + "numbers"), axis.numbers);
    store.setValue(key(a + "grid"), axis.grid);
    store.setValue(key(a + "trace"), axis.trace);
  }
}
