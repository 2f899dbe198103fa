#include "platform/logging.h"

// Debug lines are off unless asked for: QT_LOGGING_RULES="velmora.debug=true".
Q_LOGGING_CATEGORY(lcVelmora, "velmora", QtInfoMsg)
