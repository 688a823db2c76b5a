// Every relative link of README.md and the pages under docs/ leads to a file,
// and every #anchor to a heading of the page it names. A table of small pages
// holds the rules; the real pages are checked as they are.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

namespace {

// The page's text without its code: fenced blocks, indented blocks and
// inline code spans hold brackets that are no links.
QStringList proseLines(const QString &text)
{
    QStringList lines;
    bool fenced = false, previousBlank = true, indentedBlock = false;
    static const QRegularExpression codeSpan(QStringLiteral("`+[^`]*`+"));
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.trimmed().startsWith(QLatin1String("```"))) {
            fenced = !fenced;
            lines << QString();
            continue;
        }
        const bool blank = line.trimmed().isEmpty();
        // An indented line after a blank starts a code block (a list item's
        // wrapped lines are indented too, but never follow a blank line).
        if (!blank && line.startsWith(QLatin1String("    ")) && (previousBlank || indentedBlock))
            indentedBlock = true;
        else if (!blank)
            indentedBlock = false;
        previousBlank = blank;
        lines << (fenced || indentedBlock ? QString() : QString(line).remove(codeSpan));
    }
    return lines;
}

// The anchor a heading gets: lower case, everything but letters, digits,
// spaces, hyphens and underscores left out, spaces made hyphens; a repeated
// anchor gets -1, -2 … after it.
QSet<QString> anchors(const QString &text)
{
    QSet<QString> found;
    static const QRegularExpression heading(QStringLiteral("^#{1,6}\\s+(.*?)\\s*#*\\s*$"));
    for (const QString &line : proseLines(text)) {
        const QRegularExpressionMatch m = heading.match(line);
        if (!m.hasMatch())
            continue;
        QString slug;
        for (const QChar c : m.captured(1).toLower())
            if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'))
                slug += c;
            else if (c == QLatin1Char(' '))
                slug += QLatin1Char('-');
        QString unique = slug;
        for (int n = 1; found.contains(unique); ++n)
            unique = slug + QLatin1Char('-') + QString::number(n);
        found.insert(unique);
    }
    return found;
}

QString readPage(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// The dead links of one page, each as "page:line: target (why)".
QStringList deadLinks(const QString &page)
{
    QStringList dead;
    const QFileInfo info(page);
    static const QRegularExpression inlineLink(QStringLiteral("\\]\\(\\s*<?([^()\\s>]+)>?(?:\\s+\"[^\"]*\")?\\s*\\)"));
    static const QRegularExpression referenceLink(QStringLiteral("^\\s*\\[[^\\]]+\\]:\\s*<?(\\S+?)>?(?:\\s+\".*\")?\\s*$"));
    static const QRegularExpression scheme(QStringLiteral("^[a-zA-Z][a-zA-Z0-9+.-]*:"));
    const QStringList lines = proseLines(readPage(page));
    for (int i = 0; i < lines.size(); ++i) {
        QStringList targets;
        for (auto it = inlineLink.globalMatch(lines[i]); it.hasNext();)
            targets << it.next().captured(1);
        const QRegularExpressionMatch reference = referenceLink.match(lines[i]);
        if (reference.hasMatch())
            targets << reference.captured(1);
        for (const QString &target : targets) {
            if (scheme.match(target).hasMatch())
                continue;  // a web address or mail: not ours to check
            const int hash = target.indexOf(QLatin1Char('#'));
            const QString file = hash < 0 ? target : target.left(hash);
            const QString anchor = hash < 0 ? QString() : target.mid(hash + 1);
            const QString where = QStringLiteral("%1:%2: %3").arg(info.fileName()).arg(i + 1).arg(target);
            const QString path = file.isEmpty() ? info.absoluteFilePath()
                                                : QDir::cleanPath(info.absoluteDir().filePath(file));
            const QFileInfo linked(path);
            if (file.startsWith(QLatin1Char('/')) || !linked.exists()) {
                dead << where + QStringLiteral(" (no such file)");
                continue;
            }
            if (!anchor.isEmpty()) {
                if (!linked.isFile() || !path.endsWith(QLatin1String(".md")))
                    dead << where + QStringLiteral(" (an anchor into no page)");
                else if (!anchors(readPage(path)).contains(anchor))
                    dead << where + QStringLiteral(" (no such heading)");
            }
        }
    }
    return dead;
}

QStringList pages(const QString &root)
{
    QStringList found{QDir(root).filePath(QStringLiteral("README.md"))};
    const QDir docs(QDir(root).filePath(QStringLiteral("docs")));
    for (const QString &name : docs.entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name))
        found << docs.filePath(name);
    return found;
}

TEST(DocsLinks, EveryRelativeLinkOfThePagesLeadsToAFile)
{
    const QStringList all = pages(QStringLiteral(SOURCE_ROOT));
    ASSERT_GT(all.size(), 1) << "no pages under docs/";
    for (const QString &page : all) {
        ASSERT_TRUE(QFileInfo(page).isFile()) << page.toStdString();
        EXPECT_EQ(deadLinks(page).join(QLatin1Char('\n')).toStdString(), "");
    }
}

// The rules on small pages: what counts as a link, what as dead.
TEST(DocsLinks, FindsEachKindOfDeadLink)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QDir(root.path()).mkdir(QStringLiteral("docs"));
    const auto write = [&](const QString &name, const QString &text) {
        QFile file(QDir(root.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    };
    write(QStringLiteral("docs/guide.md"), QStringLiteral("# Guide\n\n## Long work and Cancel\n\n## Notes\n\n## Notes\n"));
    write(QStringLiteral("docs/shot.png"), QStringLiteral("png"));
    const struct {
        const char *text;
        const char *dead;  // what deadLinks reports of README.md, lines joined by " | "
    } cases[] = {
        {"[guide](docs/guide.md) ![shot](docs/shot.png \"the window\")", ""},
        {"[gone](docs/gone.md)", "README.md:1: docs/gone.md (no such file)"},
        {"[anchor](docs/guide.md#long-work-and-cancel) [again](docs/guide.md#notes-1)", ""},
        {"[anchor](docs/guide.md#long-work)", "README.md:1: docs/guide.md#long-work (no such heading)"},
        {"[picture anchor](docs/shot.png#x)", "README.md:1: docs/shot.png#x (an anchor into no page)"},
        {"# Top\n[self](#top) [missing](#bottom)", "README.md:2: #bottom (no such heading)"},
        {"[web](https://example.org/x) [mail](mailto:a@b.c)", ""},
        {"[ref]: docs/none.md", "README.md:1: docs/none.md (no such file)"},
        {"`[code](docs/none.md)`\n\n    [indented](docs/none.md)\n\n```\n[fenced](docs/none.md)\n```", ""},
        {"[absolute](/etc/passwd)", "README.md:1: /etc/passwd (no such file)"},
        {"[up](../outside.md)", "README.md:1: ../outside.md (no such file)"},
    };
    for (const auto &c : cases) {
        write(QStringLiteral("README.md"), QString::fromUtf8(c.text));
        EXPECT_EQ(deadLinks(QDir(root.path()).filePath(QStringLiteral("README.md"))).join(QStringLiteral(" | ")).toStdString(),
                  c.dead)
            << c.text;
    }
}

}  // namespace
