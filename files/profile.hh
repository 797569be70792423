// The profile file BUKIVA.PRO: the catalogue worked on last, its current card and the colours.
#pragma once

#include <string>

#include "files/session.hh"

namespace bukiva {

inline constexpr const char* kProfileName = "BUKIVA.PRO";

// The profile lies in session.profile_directory (the current directory when that is empty).
// Values by line position; a missing or unopenable file leaves the session as it is.
void ReadProfile(CatalogueSession& session);
// Creates BUKIVA.PRO anew.
void WriteProfile(const CatalogueSession& session);

// The open catalogue as line 2 names it: by a path that leads to it from the profile's
// directory, relative when that fits the 20 characters read back, else absolute when that fits,
// else the name as held.
std::string ProfileCatalogueName(const CatalogueSession& session);

// The file's bytes, for tests and for the sample data.
std::string FormatProfile(const CatalogueSession& session);
void ParseProfile(const std::string& text, CatalogueSession& session);

}  // namespace bukiva
