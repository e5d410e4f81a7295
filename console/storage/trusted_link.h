// Which symbolic links a program follows: a link is trusted when it belongs
// to the running user or to the owner of the folder that holds it, as a
// sticky shared folder must be read whatever the system's own setting says
// (another user's link planted there could otherwise make root write where
// that user may not). Every other link is refused, never followed.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace console {

// What `path` leads to once every symbolic link of its last part is followed,
// each one trusted; `path` itself when it is no link (or nothing is there).
// nullopt when a link of the chain is not trusted, `untrusted` then naming
// it; a chain longer than the system follows stops where it is and fails
// where it is used (ELOOP).
std::optional<std::filesystem::path> followTrustedLinks(const std::filesystem::path& path,
                                                        std::filesystem::path& untrusted);

// The French line of a refusal of `link`: "lien symbolique d'un autre
// utilisateur, non suivi : LINK".
std::string untrustedLinkText(const std::filesystem::path& link);

}  // namespace console
