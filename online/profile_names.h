#pragma once
// What a player may call themselves and which generic avatars they may choose.

#include <string>
#include <vector>

namespace online {

// A name the server may take: one or more ASCII letters or digits or . ! # + % : < > , ( ) \ / $ ? -
bool IsValidProfileName(const std::string& name);

// The generic avatars a player may choose from.
std::vector<std::string> GenericAvatarIds();

}  // namespace online
