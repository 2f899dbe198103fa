#include "platform/logging.h"

Q_LOGGING_CATEGORY(lcVelmora, "velmora")
