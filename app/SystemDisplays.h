#pragma once

#include "app/Platform.h"

namespace platform {

// This machine's displays, tried as Qt's platforms will connect to them: an X server through
// libxcb, with the authorisation that XAUTHORITY names; a Wayland compositor through
// libwayland-client, loaded when it is first needed, and taken as not reached where it is not
// installed (nor then is the platform that would use it). WAYLAND_SOCKET, a connection that its
// parent made for the program and that is there to be taken only once, counts as reached.
Displays& SystemDisplays();

}  // namespace platform
