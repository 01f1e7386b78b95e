// The editor toolbar: markup around the selection and the search in the open article.
#include "TForm1.h"

#include "ArticleEditor.h"
#include "EditorToolbar.h"
#include "UserPrompts.h"

#include <QLineEdit>

void TForm1::SpeedButton1Click() {
    Memo1->replaceSelection(QStringLiteral("<br>"));
}

void TForm1::SpeedButton2Click() {
    Memo1->wrapSelection(QStringLiteral("<b>"), QStringLiteral("</b>"));
}

void TForm1::SpeedButton3Click() {
    Memo1->wrapSelection(QStringLiteral("<i>"), QStringLiteral("</i>"));
}

void TForm1::SpeedButton4Click() {
    Memo1->wrapSelection(QStringLiteral("<center>"), QStringLiteral("</center>"));
}

void TForm1::SpeedButton5Click() {
    Memo1->wrapSelection(QStringLiteral("<ul>"), QStringLiteral("</ul>"));
}

void TForm1::SpeedButton6Click() {
    Memo1->wrapSelection(QStringLiteral("<li>"), QStringLiteral("</li>"));
}

void TForm1::SpeedButton8Click() {
    Memo1->setFocus();
    Find(Panel2->Edit1->text());
}

// Each search starts at the selection's anchor, which a match leaves at its end; when nothing more
// is found the caret goes back to the start, so the next search begins from the top.
void TForm1::Find(const QString& text) {
    if (text.isEmpty() || Memo1->findNext(text))
        return;
    prompts_.notify(QStringLiteral("Поиск \"") + text + QStringLiteral("\" завершен"));
    Memo1->moveCaretToStart();
}
