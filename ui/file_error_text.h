// German sentences for what keeps a key file from being written: system errors and names that are no file.
#pragma once

#include <QString>

#include <sys/types.h>

// The system's error number behind a failed QSaveFile step: the number whose text Qt reported, else the
// errno the failing call left behind (the caller clears errno before the call); 0 when neither tells.
int saveErrorNumber(const QString& errorString, int errnoAfterCall);

// The cause in one German sentence, e.g. "Der Datenträger ist voll."
QString fileErrorText(int error);

// Why the name `fileName`, which is no regular file (st_mode `mode`), is not written.
QString notAFileText(const QString& fileName, mode_t mode);
