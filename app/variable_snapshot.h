// What an Open or an import puts back when it does not complete: the
// variables with their definition texts and the document's flags, and the
// input line it wrote into.
#pragma once

#include <QLineEdit>
#include <QString>
#include <array>
#include <string>

#include "engine/evaluator.h"

struct VariableSnapshot {
    std::array<zelk::mutable_ptr<zelk::type>, 26> nodes;
    // Shared with the variables where they are an import's bytes.
    std::array<zelk::definition_text, 26> texts;
    bool saved = true;
    char plot = 0;

    VariableSnapshot()
    {
        for (int i = 0; i < 26; ++i) {
            nodes[static_cast<std::size_t>(i)] = valueStore['a' + i];
            texts[static_cast<std::size_t>(i)] = valueTexts['a' + i];
        }
        saved = documentSaved;
        plot = plotVariable;
    }

    void restore() const
    {
        for (int i = 0; i < 26; ++i) {
            valueStore['a' + i] = nodes[static_cast<std::size_t>(i)];
            valueTexts['a' + i] = texts[static_cast<std::size_t>(i)];
        }
        documentSaved = saved;
        plotVariable = plot;
    }
};

// The text of an input line and whether it showed a result.
struct LineSnapshot {
    explicit LineSnapshot(const QLineEdit *line)
        : text(line ? line->text() : QString()), result(line && line->isReadOnly())
    {
    }

    QString text;
    bool result;
};
