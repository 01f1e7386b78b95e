#pragma once

// The state of the constitution test and its scoring.

#include <string>

namespace zelmara {

enum class Dosha { Vata, Pitta, Kapha };

class TestEngine {
public:
    void restart(); // back to statement 1, all scores 0
    // Adds the answer (0, 1 or 2 points) to the block of the statement on display and moves on.
    // Ignored (false) for a negative answer or once all 138 are answered.
    bool answer(int points);
    bool canAnswer(int choice) const { return choice >= 0 && statementIndex < 138; }
    bool finished() const { return statementIndex >= 138; }

    // "N из 138" for the statement on display, windows-1251.
    std::string progressText() const;
    // The classification, windows-1251: the leader, then "-Type" for each other type scoring more than
    // a third of the leader's score.
    std::string result() const;
    static std::string classify(int vata, int pitta, int kapha);

    int statementIndex = 0;
    int vataPoints = 0;
    int pittaPoints = 0;
    int kaphaPoints = 0;
};

} // namespace zelmara
