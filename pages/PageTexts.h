#pragma once

// The pages layer's fixed wording, spelled once.
namespace tovi {

inline constexpr char HomepageAddress[] = "https://tovi.example.org";

inline constexpr char CreatingPageFormat[] = "Creating page %1 of %2 (%3)";
inline constexpr char CannotCreateFileFormat[] = "Cannot create file \"%1\". %2";
inline constexpr char CannotWriteFileFormat[] = "Cannot write file \"%1\". %2";
inline constexpr char MissingTemplateFormat[] = "Cannot read the password page template \"%1\". %2";

} // namespace tovi
