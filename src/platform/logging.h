#pragma once

#include <QLoggingCategory>

// Developer log lines; never shown to the user.
Q_DECLARE_LOGGING_CATEGORY(lcVelmora)
