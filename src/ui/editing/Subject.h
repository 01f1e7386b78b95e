#pragma once

// The book's two subjects, each with a tree of its own: the first ("Морленка") and the second ("Дорв").

#include <array>

enum class Subject { First, Second };

inline constexpr std::array<Subject, 2> kSubjects{Subject::First, Subject::Second};

// The subject's place in the data file and in the journal: 0 for the first, 1 for the second.
constexpr int subjectNumber(Subject subject) {
    return subject == Subject::First ? 0 : 1;
}

constexpr Subject subjectAt(int number) {
    return number == 0 ? Subject::First : Subject::Second;
}
