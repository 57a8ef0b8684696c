/*
 * Reports success at once, leaving the environment as it is.
 */
#include "app/QtPlatform.h"

namespace platform {

bool UseReachablePlatform() {
  return true;
}

}  // namespace platform
