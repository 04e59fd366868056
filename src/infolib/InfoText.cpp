/*
 * Builds the rich text of the info window's "Informace" page: one fixed HTML string, turned into a
 * new QString on each call, that the info library's QTextBrowser shows on its first tab.
 */
#include "infolib/InfoForm.h"

#include <QString>

// The "Informace" page. Kept as simple HTML so QTextBrowser shows it without plug-ins.
QString InfoPageHtml()
{
    // The raw literal lets quotes and parentheses stand unescaped. Entities such as &ndash; and
    // &nbsp; are resolved by QTextBrowser's HTML subset, and &nbsp; keeps each one-letter word on
    // the same line as the word after it. The newline that opens the literal counts as HTML
    // whitespace and adds nothing to the page.
    return QString::fromUtf8(R"html(
<h2 style="color:#800000">Datorka 2.0 &ndash; 2026</h2>
<p><b>Datorka</b> je malý stolní kalendář pro české a slovenské uživatele. Na ploše ukazuje
list papíru na psací podložce a na něm vybraný den: datum, kdo má svátek (podle českého
nebo slovenského kalendáře), státní svátky a významné dny, vaše narozeniny, výročí,
události a připomínky, a pod čarou dny následující.</p>
<p>Stejný přehled dneška najdete v&nbsp;ikoně v&nbsp;oznamovací oblasti. Ikona se rozzáří,
když je dnes co slavit, a bublina ohlásí dnešní výročí vždy, když se přehled změní.</p>
<h3>Datové soubory</h3>
<ul>
<li><b>Osobní svátky a výročí</b> &ndash; soubor jen pro vás, obvykle ve vašich dokumentech.</li>
<li><b>Veřejné svátky a výročí</b> &ndash; soubor společný všem uživatelům počítače,
ve sdílených dokumentech.</li>
</ul>
<p>Oba soubory mají příponu <i>.dtx</i>. Jejich umístění změníte v&nbsp;nabídce
<i>Datové soubory</i>; odtud také data importujete, sloučíte a exportujete.
Před každým uložením si program ponechá předchozí verzi souboru jako zálohu <i>.bak</i>.</p>
<h3>Balíčky</h3>
<p>Balíček je pojmenovaná sbírka výročí v&nbsp;souboru <i>.imp</i> (například jmeniny
rodiny, výročí spolku nebo historické události). Každý balíček lze samostatně zapnout
a vypnout a zamknout heslem. S&nbsp;tímto vydáním se žádné balíčky nedodávají;
vytvoříte je v&nbsp;okně <i>Balíčky</i> (Alt+B).</p>
<h3>Novinky</h3>
<p>Novinky a další balíčky budou zveřejňovány na stránkách projektu
<a href="https://datorka.example.org/">https://datorka.example.org/</a>.
Náměty a chyby můžete poslat na adresu
<a href="mailto:datorka@example.org">datorka@example.org</a>.</p>
<p style="color:#606060">Program nic neodesílá a nic nestahuje; všechna data zůstávají
ve vašem počítači.</p>
)html");
}
