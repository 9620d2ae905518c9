#pragma once

#include <string>
#include <variant>

namespace corvella::updatecheck {

// Why the manifest URL could not be read back; the updater names the cause to the user.
enum class AddressFailure { CannotOpen, NoSuchField, NotText };

// The store's one table and the field the programs use; other fields may sit beside it.
inline constexpr const char* addressTableName = "address";
inline constexpr const char* addressFieldName = "更新地址";

// The address store: a SQLCipher file with one table holding one record, whose text field
// "更新地址" holds the manifest URL. Neither program creates it (the release tool does).
bool storeManifestUrl(const std::string& file, const std::string& password, const std::string& url);
std::variant<std::string, AddressFailure> readManifestUrl(const std::string& file,
                                                          const std::string& password);
// Makes a new store holding `url`; false when the file exists or cannot be made.
bool createAddressStore(const std::string& file, const std::string& password,
                        const std::string& url);

} // namespace corvella::updatecheck
