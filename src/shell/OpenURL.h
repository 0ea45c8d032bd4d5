#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// Hands one text to the desktop: a document path, a web address or a mailto: link,
// each possibly in double quotes. Never through a shell; the result is not checked.
class TMisc {
public:
    static void Open(const QString &sCommand);

    // What the text stands for: a URL for mailto:, http: and https:, else a local file.
    static QUrl Destinazione(const QString &sCommand);

    // Replaces the hand-off (tests record what would have been opened); an empty
    // function restores the desktop's.
    using Apritore = std::function<void(const QUrl &)>;
    static void ImpostaApritore(Apritore apritore);
};
