/*
 * Drives TestEngine through all 138 statements and checks how answers are scored, how progress
 * reads, when an answer is refused, and how classify names a result from three totals. Points go
 * to the block of the statement being answered: statements 1–46 to vata, 47–92 to pitta and 93–138
 * to kapha, as the marks below pin down. Expected texts are compared in windows-1251 through cp.
 */
#include "zelmara/constitution/TestEngine.h"

#include "zelmara/data/Cp1251.h"

#include <gtest/gtest.h>

namespace zelmara {
namespace {

std::string cp(std::string_view utf8) {
    return utf8ToCp1251(utf8).bytes;
}

struct Scores {
    int vata, pitta, kapha;
};

// Answers every statement with the same points and expects each answer to be taken; with 2 points
// each block sums to 46 × 2 = 92.
TestEngine answeredAll(int points) {
    TestEngine engine;
    for (int i = 0; i < 138; ++i)
        EXPECT_TRUE(engine.answer(points));
    return engine;
}

TEST(TestEngineTest, startsAtStatementOne) {
    TestEngine engine;
    EXPECT_EQ(engine.statementIndex, 0);
    EXPECT_FALSE(engine.finished());
    // Progress counts from 1, while statementIndex counts from 0.
    EXPECT_EQ(engine.progressText(), cp("1 из 138"));
}

TEST(TestEngineTest, answerAddsToTheBlockOfTheStatementJustAnswered) {
    TestEngine engine;
    // Statement number → scores after it was answered with 1 point each.
    const struct {
        int statement;
        Scores after;
    } marks[] = {{1, {1, 0, 0}},    {46, {46, 0, 0}},  {47, {46, 1, 0}},
                 {92, {46, 46, 0}}, {93, {46, 46, 1}}, {138, {46, 46, 46}}};
    int answered = 0;
    for (const auto& mark : marks) {
        while (answered < mark.statement) {
            ASSERT_TRUE(engine.answer(1));
            ++answered;
        }
        EXPECT_EQ(engine.vataPoints, mark.after.vata) << "after statement " << mark.statement;
        EXPECT_EQ(engine.pittaPoints, mark.after.pitta) << "after statement " << mark.statement;
        EXPECT_EQ(engine.kaphaPoints, mark.after.kapha) << "after statement " << mark.statement;
    }
    EXPECT_EQ(engine.statementIndex, 138);
}

TEST(TestEngineTest, progressNeverPasses138) {
    TestEngine engine;
    for (int i = 0; i < 137; ++i)
        engine.answer(0);
    // After 137 answers statementIndex is 137 and the text already shows 138; the last answer
    // finishes the test without the shown number passing the total.
    EXPECT_EQ(engine.progressText(), cp("138 из 138"));
    engine.answer(0);
    EXPECT_TRUE(engine.finished());
    EXPECT_EQ(engine.progressText(), cp("138 из 138"));
}

TEST(TestEngineTest, answerWithoutChoiceOrAfterTheLastIsIgnored) {
    TestEngine engine;
    // -1 stands for no choice; a refused answer leaves statementIndex where it was.
    EXPECT_FALSE(engine.canAnswer(-1));
    EXPECT_TRUE(engine.canAnswer(0));
    EXPECT_FALSE(engine.answer(-1));
    EXPECT_EQ(engine.statementIndex, 0);

    engine = answeredAll(2);
    EXPECT_FALSE(engine.canAnswer(2));
    EXPECT_FALSE(engine.answer(2));
    EXPECT_EQ(engine.statementIndex, 138);
    // Kapha stays at 92, so the refused 139th answer added nothing.
    EXPECT_EQ(engine.kaphaPoints, 92);
}

TEST(TestEngineTest, allZeroGivesVataAllTwoGivesAllThree) {
    TestEngine zero = answeredAll(0);
    // All three totals tie at 0; a tie for the lead goes to vata, and no other total is above a
    // third of 0.
    EXPECT_EQ(zero.result(), cp("Вата"));
    TestEngine two = answeredAll(2);
    EXPECT_EQ(two.vataPoints, 92);
    EXPECT_EQ(two.pittaPoints, 92);
    EXPECT_EQ(two.result(), cp("Вата-Питта-Капха"));
    // Sixteen bytes: four, five and five letters plus two hyphens, one byte each in windows-1251.
    EXPECT_EQ(two.result().size(), 16u);
}

TEST(TestEngineTest, restartClearsEverything) {
    TestEngine engine = answeredAll(1);
    engine.restart();
    EXPECT_EQ(engine.statementIndex, 0);
    EXPECT_EQ(engine.vataPoints + engine.pittaPoints + engine.kaphaPoints, 0);
    // Restart goes back to statement 1, so the next points land in vata again.
    EXPECT_TRUE(engine.answer(2));
    EXPECT_EQ(engine.vataPoints, 2);
}

struct ClassifyCase {
    Scores scores;
    const char* result; // UTF-8
};

class ClassifyTest : public testing::TestWithParam<ClassifyCase> {};

// As the cases require, the highest total leads, ties going to vata and then pitta, and each other
// type follows in vata, pitta, kapha order when its total is above a third of the leader's.
TEST_P(ClassifyTest, namesLeaderThenTypesAboveAThird) {
    const ClassifyCase& c = GetParam();
    EXPECT_EQ(TestEngine::classify(c.scores.vata, c.scores.pitta, c.scores.kapha), cp(c.result))
        << c.scores.vata << " " << c.scores.pitta << " " << c.scores.kapha;
}

// For example {30, 10, 11}: a third of 30 is 10, so pitta at exactly 10 is left out and kapha at
// 11 joins; for {31, 92, 30} a third of 92 is about 30.7, so vata at 31 joins and kapha at 30 does
// not.
INSTANTIATE_TEST_SUITE_P(Results, ClassifyTest,
                         testing::Values(
                             // Every possible result.
                             ClassifyCase{{10, 1, 1}, "Вата"}, ClassifyCase{{10, 5, 1}, "Вата-Питта"},
                             ClassifyCase{{10, 1, 5}, "Вата-Капха"},
                             ClassifyCase{{10, 5, 5}, "Вата-Питта-Капха"}, ClassifyCase{{1, 10, 1}, "Питта"},
                             ClassifyCase{{5, 10, 1}, "Питта-Вата"}, ClassifyCase{{1, 10, 5}, "Питта-Капха"},
                             ClassifyCase{{5, 10, 5}, "Питта-Вата-Капха"}, ClassifyCase{{1, 1, 10}, "Капха"},
                             ClassifyCase{{5, 1, 10}, "Капха-Вата"}, ClassifyCase{{1, 5, 10}, "Капха-Питта"},
                             ClassifyCase{{5, 5, 10}, "Капха-Вата-Питта"},
                             // Ties for the lead go to Вата, then Питта.
                             ClassifyCase{{0, 0, 0}, "Вата"}, ClassifyCase{{92, 92, 92}, "Вата-Питта-Капха"},
                             ClassifyCase{{20, 30, 30}, "Питта-Вата-Капха"},
                             ClassifyCase{{30, 5, 30}, "Вата-Капха"}, ClassifyCase{{30, 30, 5}, "Вата-Питта"},
                             // Exactly a third gets no suffix; just above it does.
                             ClassifyCase{{30, 10, 11}, "Вата-Капха"}, ClassifyCase{{1, 1, 0}, "Вата-Питта"},
                             ClassifyCase{{1, 0, 0}, "Вата"}, ClassifyCase{{31, 92, 30}, "Питта-Вата"},
                             ClassifyCase{{92, 30, 31}, "Вата-Капха"}, ClassifyCase{{0, 3, 1}, "Питта"}));

} // namespace
} // namespace zelmara
