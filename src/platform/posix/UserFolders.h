#pragma once
// Where this user's files live, as the XDG rules and the system say.

#include "base/cString.h"

// The user's home folder: $HOME, else the password database's entry of this
// user (a service started without a login has no $HOME). Empty when neither
// names one.
cString FindHomeFolder();
// $XDG_DATA_HOME when it is absolute, else the home folder's .local/share;
// empty without a home folder.
cString FindUserDataFolder();
