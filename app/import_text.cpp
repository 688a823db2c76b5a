#include "app/import_text.h"

#include <QRegularExpression>
#include <QTextCodec>

QVector<CsvRecord> csvRecords(const QString &text)
{
    QVector<CsvRecord> records;
    const int size = text.size();
    int i = 0;
    while (i < size) {
        CsvRecord record;
        // One record: fields until a line end outside quotes or the end.
        for (;;) {
            CsvField field;
            if (i < size && text[i] == QLatin1Char('"')) {
                field.quoted = true;
                ++i;
                while (i < size) {
                    if (text[i] == QLatin1Char('"')) {
                        if (i + 1 < size && text[i + 1] == QLatin1Char('"')) {
                            field.text += QLatin1Char('"');
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    field.text += text[i++];
                }
            }
            // Unquoted text, or what follows a closing quote, up to the next
            // comma or line end.
            while (i < size && text[i] != QLatin1Char(',') && text[i] != QLatin1Char('\n') &&
                   text[i] != QLatin1Char('\r'))
                field.text += text[i++];
            record.append(field);
            if (i < size && text[i] == QLatin1Char(',')) {
                ++i;
                continue;
            }
            break;
        }
        if (i < size && text[i] == QLatin1Char('\r')) {
            ++i;
            if (i < size && text[i] == QLatin1Char('\n'))
                ++i;
        } else if (i < size && text[i] == QLatin1Char('\n')) {
            ++i;
        }
        records.append(record);
    }
    return records;
}

bool elementText(const CsvField &field, QString *text)
{
    if (!field.quoted) {
        *text = field.text;
        return true;
    }
    static const QRegularExpression grouped(
        QStringLiteral("^\\s*[+-]?\\d{1,3}(,\\d{3})+(\\.\\d*)?([eE][+-]?\\d+)?\\s*$"));
    if (grouped.match(field.text).hasMatch()) {
        *text = QString(field.text).remove(QLatin1Char(','));
        return true;
    }
    for (const QChar c : field.text)
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return false;
    *text = field.text;
    return true;
}

bool importAssignment(const QString &text, bool paired, QString *assignment)
{
    QString built = paired ? QStringLiteral("W = [") : QStringLiteral("V = [");
    const QVector<CsvRecord> records = csvRecords(text);
    for (int r = 0; r < records.size(); ++r) {
        const CsvRecord &record = records[r];
        if (r > 0)
            built += QStringLiteral(", ");
        if (paired) {
            built += QLatin1Char('[');
            for (int f = 0; f < record.size(); ++f) {
                QString element;
                if (!elementText(record[f], &element))
                    return false;
                if (f > 0)
                    built += QLatin1Char(',');
                built += element;
            }
            built += QLatin1Char(']');
            continue;
        }
        QString value;
        if (!elementText(record[0], &value))
            return false;
        built += value;
        if (record.size() > 1) {
            QString count;
            if (!elementText(record[1], &count))
                return false;
            if (!count.isEmpty())
                built += QStringLiteral(" {") + count + QLatin1Char('}');
        }
    }
    built += QLatin1Char(']');
    *assignment = built;
    return true;
}

QString decodeUserText(const QByteArray &bytes)
{
    QTextCodec *codec = QTextCodec::codecForUtfText(bytes, QTextCodec::codecForLocale());
    return codec->toUnicode(bytes);
}
