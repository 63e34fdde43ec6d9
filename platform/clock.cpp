/*
 * Gives fixed default results, whatever the host's time or the argument.
 */
#include "platform/clock.h"

DateTime Now() { return {}; }
int32_t PackDateTime(const DateTime&) { return 0; }
DateTime UnpackDateTime(int32_t) { return {}; }
int32_t PackHostTime(time_t) { return 0; }
