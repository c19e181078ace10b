/*
 * Saves pictures through a memory buffer and makes file names from Qt strings.
 */
#include "ui/save_png.h"

#include <QBuffer>
#include <QFile>

#include "files/files.h"

namespace drivolan::ui {

Problem SavePng(const QImage &image, const std::string &path) {
    QByteArray png;
    QBuffer buffer(&png);
    // A failed encoding returns before ReplaceFile runs, so nothing is written to the path.
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return "the picture cannot be encoded as PNG";
    return ReplaceFile(path,
                       std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
}

std::string FileNameBytes(const QString &name) {
    return QFile::encodeName(name).toStdString();
}

QString OfferedFileName(QString title, const QString &fallback, const QString &suffix) {
    // Tabs and line breaks become '-' too, before simplified() could turn them into spaces:
    // "a/b:c" gives "a-b-c".
    for (QChar &c : title)
        if (c < QLatin1Char(' ') || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('-');
    title = title.simplified();
    // A leading dot would hide the file on Unix; a title of dots alone ends up empty and takes the
    // fallback.
    while (title.startsWith(QLatin1Char('.')))
        title.remove(0, 1);
    return (title.isEmpty() ? fallback : title) + suffix;
}

} // namespace drivolan::ui
