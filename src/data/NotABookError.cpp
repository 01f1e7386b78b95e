/*
 * Builds the error that readBookFile throws for a file that is not blank but holds neither of the
 * book's two sections, and keeps the file's path.
 */
#include "zelmara/data/NotABookError.h"

namespace zelmara {

NotABookError::NotABookError(std::filesystem::path file)
    : Error("Файл \"" + file.string() +
            "\" не похож на книгу: он не пуст, но в нём нет ни одного из двух разделов, \"Морленка\" и "
            "\"Дорв\"."),
      file_(std::move(file)) {}

} // namespace zelmara
