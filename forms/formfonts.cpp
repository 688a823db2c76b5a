#include "forms/formfonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

void substituteFormFonts() {
  const QFontDatabase database;
  QString sans = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
  if (sans.isEmpty() || !database.hasFamily(sans)) {
    // Platforms without a desktop theme (the offscreen one) name no general
    // font; the style hint finds the sans-serif face that fontconfig chose.
    QFont probe;
    probe.setStyleHint(QFont::SansSerif);
    sans = probe.defaultFamily();
  }
  for (const char *family : {"Tahoma", "MS Sans Serif", "Arial"}) {
    const QString name = QLatin1String(family);
    if (!database.hasFamily(name) && !QFont::substitutes(name).contains(sans))
      QFont::insertSubstitution(name, sans);
  }
}
