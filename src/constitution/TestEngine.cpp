#include "zelmara/constitution/TestEngine.h"

#include "zelmara/constitution/Statements.h"
#include "zelmara/data/Cp1251.h"

#include <algorithm>
#include <string_view>

namespace zelmara {
namespace {

std::string cp1251(std::string_view utf8) {
    return utf8ToCp1251(utf8).bytes;
}

} // namespace

void TestEngine::restart() {
    statementIndex = 0;
    vataPoints = 0;
    pittaPoints = 0;
    kaphaPoints = 0;
}

bool TestEngine::answer(int points) {
    if (!canAnswer(points))
        return false;
    // The block is that of the statement just answered, so it is chosen before the index moves on.
    if (statementIndex < kBlockSize)
        vataPoints += points;
    else if (statementIndex < 2 * kBlockSize)
        pittaPoints += points;
    else
        kaphaPoints += points;
    ++statementIndex;
    return true;
}

std::string TestEngine::progressText() const {
    // Once finished, the last statement stays on display, so the count never passes 138.
    const int shown = std::min(statementIndex, kStatementCount - 1) + 1;
    return std::to_string(shown) + cp1251(" из ") + std::to_string(kStatementCount);
}

std::string TestEngine::result() const {
    return classify(vataPoints, pittaPoints, kaphaPoints);
}

std::string TestEngine::classify(int vata, int pitta, int kapha) {
    const Dosha leader = (vata >= pitta && vata >= kapha)    ? Dosha::Vata
                         : (pitta >= vata && pitta >= kapha) ? Dosha::Pitta
                                                             : Dosha::Kapha;
    struct Type {
        Dosha dosha;
        int score;
        std::string_view name;
    };
    const Type types[] = {
        {Dosha::Vata, vata, "Вата"}, {Dosha::Pitta, pitta, "Питта"}, {Dosha::Kapha, kapha, "Капха"}};
    const Type& lead = types[static_cast<int>(leader)];

    std::string text = cp1251(lead.name);
    // A third of the leader in floating point: a score of exactly a third does not count.
    const double third = static_cast<double>(lead.score) / 3.0;
    for (const Type& other : types) {
        if (other.dosha != leader && third < other.score)
            text += cp1251("-") + cp1251(other.name);
    }
    return text;
}

} // namespace zelmara
