#include "platform/qt/FileFilter.h"

namespace platform::qt {

QStringList toQtNameFilters(const std::string& filter)
{
    const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
    QStringList result;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!pattern.trimmed().isEmpty())
                patterns << pattern.trimmed();
        if (patterns.isEmpty())
            continue;
        // A description that already ends with its patterns in brackets shows them once: the
        // dialog takes its patterns from the last brackets.
        const QString description = parts[i].trimmed();
        const QString listed = QLatin1Char('(') + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
        result << (description.endsWith(listed, Qt::CaseInsensitive) ? description
                                                                      : description + QLatin1Char(' ') + listed);
    }
    return result;
}

}  // namespace platform::qt
