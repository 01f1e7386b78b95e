#include "zelmara/data/NotABookError.h"

#include "zelmara/data/Cp1251.h"

namespace zelmara {

std::string NotABookError::utf8Message(const std::filesystem::path& file) {
    return "Файл \"" + file.string() +
           "\" не похож на книгу: он не пуст, но в нём нет ни одного из двух разделов, \"Морленка\" и "
           "\"Дорв\".";
}

NotABookError::NotABookError(std::filesystem::path file)
    : Error(utf8ToCp1251WithCharRefs(utf8Message(file))), file_(std::move(file)) {}

} // namespace zelmara
