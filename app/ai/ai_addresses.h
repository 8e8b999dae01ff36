#pragma once
// Which addresses an assistant request may go to with a key, and which of
// them are this PC.

#include <QString>
#include <QUrl>

// "localhost" (any case, with or without the final dot), 127.0.0.0/8 and ::1.
// A name is never resolved: 127.0.0.1.nip.io is somewhere else.
bool isLoopbackHost(const QString& host);
// A key may travel to this address: https, or a loopback host.
bool keepsKeyPrivate(const QUrl& url);
