/*
 * Holds the wording of the Italian user guide as paragraphs known by a one-letter key, and puts
 * them together by topic. A topic is a sequence of keys: Paragrafi turns it into a list through
 * testoDi, Testo joins that list into one string, and Titolo gives its heading. Many paragraphs
 * serve several topics, so an edit shows in each of them and the sentences must read well after
 * different neighbours. Button captions, file names, shortcuts and limits are typed here as plain
 * words, linked to nothing, so a change in the program has to be repeated by hand. Apart from
 * constant text there is no state.
 */
#include "TestiGuida.h"

#ifndef VARNELIO_PASSWORD_INIZIALE
// Used when the build does not define its own value. It has to be a string literal, quotes
// included, because paragraph V puts it inside QStringLiteral, which accepts no variable.
#define VARNELIO_PASSWORD_INIZIALE "VARNELIO"
#endif

namespace {

// The settings topic opens paragraph E with this sentence.
const QString AperturaE = QStringLiteral(
    "La finestra dei titoli dei campi di testo è quella in cui si creano i campi del proprio database. ");

// Gives the paragraph for one key. Capital and small letters are different keys, so 'A' and 'a'
// are unrelated texts. QStringLiteral builds the UTF-16 data at compile time, so returning a
// paragraph copies no characters, but the compiler must read this source as UTF-8 for the accents
// and curly quotes to come out right.
QString testoDi(char chiave) {
    switch (chiave) {
    // The quoted pieces are joined by the compiler with nothing between them, so every piece but
    // the last must end with its own space. This holds for all the paragraphs below.
    case 'A':
        return QStringLiteral(
            "Varnelio permette di creare in pochi secondi un database personale, con campi di testo scelti "
            "liberamente, "
            "e offre ricerche avanzate che restituiscono riepiloghi delle schede per intervallo di tempo o secondo "
            "altri criteri.");
    // Introduces the settings in general terms; in the opening topic C follows and names the
    // button that leads there.
    case 'B':
        return QStringLiteral(
            "Una semplice finestra consente di impostare i titoli dei campi di testo; la schermata di avvio si può "
            "personalizzare con il nome dell'archivio, un sottotitolo e un'immagine a scelta, così che dati e "
            "aspetto siano fatti su misura.");
    // Starts the settings topic and also appears in the general one, so it explains where the
    // settings are opened without relying on an earlier paragraph.
    case 'C':
        return QStringLiteral(
            "Facendo clic su “Impostazioni” nella finestra di avvio si aprono le impostazioni, dove si personalizza "
            "la schermata di avvio, si assegna il nome al database e si stabiliscono i titoli che compaiono sopra "
            "le caselle delle schede.");
    // Belongs to the settings topic alone. The general topic goes straight from C to E and leaves
    // these details of the start screen out.
    case 'D':
        return QStringLiteral(
            "Nelle impostazioni della schermata di avvio è possibile sostituire l'immagine predefinita con "
            "un'immagine JPEG a scelta; con due pulsanti l'immagine predefinita si può eliminare o ripristinare in "
            "qualsiasi momento. La stessa finestra permette di indicare il nome del database, che compare nella "
            "schermata di avvio e nella finestra delle schede, e il sottotitolo mostrato sotto l'immagine.");
    // Used in two forms: as it stands in the general topic, and after AperturaE in the settings
    // topic. It must therefore make sense both with and without that sentence. The ten search
    // fields named here are the same ten that K speaks of.
    case 'E':
        return QStringLiteral(
            "Il titolo del primo campo di testo è obbligatorio; ogni titolo può essere lungo quanto lo spazio "
            "dell'etichetta posta sopra la sua casella. I primi dieci campi sono i più importanti, perché servono "
            "come filtri di ricerca: conviene riservarli alle informazioni con cui si cercheranno le schede.");
    // Quotes the two captions that close the settings window, so it must follow the paragraphs
    // about titles and name, C and E, as it does in both topics.
    case 'F':
        return QStringLiteral(
            "Dopo aver scritto i titoli e il nome, premere “Applica e chiudi” per memorizzare le impostazioni; "
            "“Annulla” chiude la finestra delle impostazioni senza salvare le modifiche.");
    // "A questo punto" supposes that the settings have just been explained. It comes right after F
    // in the general topic and closes the settings topic.
    case 'G':
        return QStringLiteral(
            "A questo punto il database è pronto: il pulsante “Database” della schermata di avvio apre la finestra "
            "in cui si gestiscono le schede.");
    // The same statement as G without "A questo punto", because it opens the database topic, where
    // no setup steps come before it.
    case 'H':
        return QStringLiteral(
            "Il pulsante “Database” della schermata di avvio apre la finestra in cui si gestiscono le schede.");
    // States the number of text fields, twenty, with code, date and notes as further ones. The
    // link it makes between the code and the summaries is what S builds on when it asks for a
    // code.
    case 'I':
        return QStringLiteral(
            "Ogni scheda presenta i venti campi di testo definiti nelle impostazioni e, in basso, altri campi per "
            "il codice identificativo della scheda, la data di registrazione e le note. Il campo Codice lega la "
            "scheda a una categoria e guida i riepiloghi: tutte le schede che devono comparire nello stesso "
            "riepilogo vanno registrate con lo stesso codice. Il campo della data può contenere anche qualsiasi "
            "altra data importante per la scheda.");
    // Given only in the database topic, where d follows: first how a card is saved, then what each
    // save keeps of the previous one.
    case 'J':
        return QStringLiteral(
            "Per inserire una scheda premere “Nuovo”, compilare i campi e premere “Salva”; per modificare una "
            "scheda, richiamarla con le frecce di scorrimento o con la ricerca, apportare le modifiche e premere "
            "“Salva”.");
    // Limits the search to the first ten text fields, in agreement with E. If that number changes,
    // both paragraphs need the new one.
    case 'K':
        return QStringLiteral(
            "Le ricerche funzionano anche con una chiave parziale, cioè con una o più parole consecutive contenute "
            "nei primi dieci campi di testo, utilizzando un solo campo oppure più campi contemporaneamente.");
    case 'L':
        // The examples are only illustrations of what can be attached; no list of accepted types
        // is implied, since the text says any type.
        return QStringLiteral(
            "A ogni scheda si possono allegare file di qualsiasi tipo: copie digitali di documenti cartacei, "
            "immagini o file multimediali che la riguardano, come la copertina o il testo di un libro per una "
            "biblioteca di casa, la locandina o il video di un film per una raccolta di DVD, la foto o il "
            "documento d'identità di una persona per una rubrica.");
    // "La prima scheda" is the first of a series of similar ones, not card number 1; keep that
    // sense when rewording.
    case 'M':
        return QStringLiteral(
            "Per documenti simili, la prima scheda, una volta salvata, può essere duplicata in una nuova scheda, "
            "che si modifica e si salva a sua volta.");
    // Explains the mark on a card and the button that lists the marked ones. The import text in b
    // refers to the same mark when it says which values of a column set it.
    case 'N':
        return QStringLiteral(
            "Spuntando “Segnala” la scheda entra nell'elenco delle schede segnalate, utile ad esempio per "
            "pagamenti in sospeso, lavori da completare o persone da richiamare; il pulsante “Segnalati” mostra "
            "questo elenco.");
    // Speaks of XLS only. The other formats are described in g, which belongs to the export topic
    // and does not appear beside this paragraph.
    case 'O':
        return QStringLiteral(
            "L'intero archivio può essere esportato in un foglio di Microsoft Excel per condividere i dati, anche "
            "senza avere Excel: il file si apre con Open Office, Libre Office e qualsiasi programma che legga i "
            "file XLS. Le singole schede si possono visualizzare in anteprima o stampare.");
    // Says where the archive folder is, in the personal folder or in the program's own for the
    // portable version. Q builds on this when it tells the reader to copy that folder, so P has to
    // come first.
    case 'P':
        return QStringLiteral(
            "Tutti i dati delle schede si trovano in un unico file nella cartella dell'archivio (la cartella "
            "Varnelio nella propria cartella personale, oppure la cartella del programma nella versione portatile): "
            "una copia di questa cartella su una chiavetta USB o su qualsiasi altro supporto costituisce un backup "
            "completo.");
    // Found only in the general topic, after the paragraphs on backups, merging and protection. It
    // gives the command with a folder path as its argument, so a change in how the program is
    // started must be carried over here.
    case 'Q':
        return QStringLiteral(
            "Per creare un secondo archivio sullo stesso computer basta copiare la cartella dell'archivio dandole un "
            "nome significativo e avviare il programma su quella cartella, per esempio con un collegamento sul "
            "desktop al comando varnelio seguito dal percorso della cartella; in questo modo si possono creare tutti "
            "gli archivi che si desiderano.");
    // Begins the run R, S, T, U, which two topics use in this same order. The period must fall
    // within one calendar year, which is why S asks for the year first.
    case 'R':
        return QStringLiteral(
            "La ricerca per intervallo di tempo mostra un riepilogo delle schede registrate in un qualsiasi periodo "
            "compreso in un anno solare.");
    // "Per ottenerlo" points back to the summary named in R, so the two cannot be separated or
    // swapped.
    case 'S':
        return QStringLiteral(
            "Per ottenerlo si indicano l'anno solare e il codice identificativo delle schede, che può essere omesso "
            "per includere tutti i codici, poi l'intervallo di tempo, e si preme “Visualizza riepilogo”.");
    // "Il risultato" is what the button at the end of S produces; the sentence has no meaning
    // without it.
    case 'T':
        return QStringLiteral(
            "Il risultato elenca tutte le schede registrate nel periodo scelto, con il loro totale in fondo.");
    // Ends the summary topic, while in the general topic the password paragraph follows.
    case 'U':
        return QStringLiteral("Il riepilogo può essere stampato con l'apposito pulsante.");
    // The only paragraph put together at run time: %1 becomes the initial password set by the
    // build. The other texts do not pass through arg, so a "%1" typed in one of them would reach
    // the reader unchanged.
    case 'V':
        return QStringLiteral(
                   "L'accesso al programma è protetto da una password, che si può cambiare tutte le volte che si "
                   "desidera con “Cambia password” nella finestra di autenticazione; la password deve contenere "
                   "almeno otto caratteri. Per il primo accesso la password è %1: è bene sostituirla subito con "
                   "una propria.")
            .arg(QStringLiteral(VARNELIO_PASSWORD_INIZIALE));
    // "Dunque" draws the conclusion of the whole general topic, so this paragraph stays last there
    // and new keys go before it.
    case 'W':
        return QStringLiteral(
            "Varnelio è dunque lo strumento ideale per realizzare in tempi record un sistema personale di gestione "
            "dei dati, senza conoscere alcun linguaggio di programmazione e quasi senza tempo di apprendimento.");
    // Opens the export topic with the button for the whole archive; Y then turns to the window
    // with the grid.
    case 'X':
        return QStringLiteral(
            "Il pulsante “Esporta archivio” esporta tutte le schede del database in un foglio di Microsoft Excel, "
            "che si può aprire con qualsiasi programma in grado di gestire i file XLS (ad esempio Open Office, "
            "Libre Office o Microsoft Office).");
    // Introduces the Excel icon, which g later uses as a landmark for the command beside it.
    case 'Y':
        return QStringLiteral(
            "Nella finestra con la griglia dei dati, un clic sull'icona di Excel scrive subito un file XLS con le "
            "schede; rispondendo sì alla domanda che segue, il file si apre immediatamente.");
    case 'Z':
        // "Il file" is the one written in Y. Alone, through Paragrafo, this sentence has nothing
        // to refer to.
        return QStringLiteral("Il file può poi essere salvato sul proprio disco con il nome che si preferisce.");
    // Covers text files and the program's own XLS export. In the settings topic h comes next and
    // adds the workbook formats; the general topic goes directly to b.
    case 'a':
        return QStringLiteral(
            "Le schede già raccolte in un foglio di calcolo o in un'altra rubrica si possono importare: "
            "“Importa schede”, nelle impostazioni, legge un file CSV (o un file di testo con i valori separati da "
            "punto e virgola, virgola, tabulazione o barra verticale) oppure un Database.xls esportato da un altro "
            "archivio di Varnelio. La codifica dei caratteri e il separatore vengono riconosciuti da soli e si "
            "possono cambiare; l'anteprima mostra le prime righe del file e, per ogni campo della scheda, si "
            "sceglie la colonna da cui prenderlo: le colonne che portano il nome di un campo vi vengono abbinate "
            "subito. Se le virgolette del file fanno parte dei valori (per esempio in un file separato da "
            "tabulazioni), si sceglie “Virgolette: nessuna”. Anche un file molto grande si legge senza bloccare "
            "il programma, e la lettura si può interrompere.");
    // The four sample dates are one and the same day, 5 March 2014, so that they show day before
    // month except in the form that starts with the year. Keep them equal when editing. The words
    // that mark a card are listed one by one and must match those the import recognises.
    case 'b':
        return QStringLiteral(
            "“Verifica e importa” controlla tutto il file prima di scrivere: indica quante schede verranno "
            "aggiunte e con quali numeri, ed elenca ogni valore che non può essere memorizzato così com'è (troppo "
            "lungo, con caratteri che l'archivio non può contenere, una data non valida) con ciò che gli accadrà; "
            "l'elenco si può salvare in un file di testo. Le date possono essere scritte come 5/3/2014, "
            "05-03-2014, 05.03.2014 o 2014-03-05; la scheda risulta segnalata quando la colonna scelta per "
            "“Segnala” contiene Sì, Si, S, X, 1, Vero, True o Yes. Solo con “Importa” le schede vengono "
            "aggiunte, tutte insieme dopo l'ultima: se qualcosa va storto, anche un'interruzione di corrente o la "
            "chiusura forzata del programma, l'archivio resta esattamente com'era, e alla riapertura il programma "
            "lo dice. Se il file cambia dopo la verifica, nulla viene importato finché non lo si verifica di "
            "nuovo.");
    // Closes the database topic with what still works on a read-only archive. A new command that
    // writes belongs in the list in brackets.
    case 'c':
        return QStringLiteral(
            "Un archivio su un supporto di sola lettura, come un CD o una cartella condivisa protetta, si può "
            "consultare: schede, ricerche, riepiloghi, stampe ed esportazioni funzionano come sempre, mentre ogni "
            "modifica (salvataggio, impostazioni, allegati, importazione, password) viene rifiutata con un avviso.");
    // Describes the window of earlier versions and uses its captions, such as "Riporta nella
    // scheda" and the word "bozza". The lifetime of drafts, 30 days or the latest 50, is mere text
    // here, as are the two file names, so a new limit or name must be entered by hand.
    case 'd':
        return QStringLiteral(
            "Ogni volta che “Salva” sovrascrive una scheda, la versione precedente viene conservata: il pulsante "
            "“Versioni precedenti” della finestra delle schede (o Ctrl+H) elenca le versioni della scheda "
            "mostrata, dalla più recente, con i campi che ciascun salvataggio ha cambiato, e affianca la versione "
            "scelta alla scheda in archivio evidenziando le differenze. “Riporta nella scheda” rimette quei valori "
            "nelle caselle; nulla viene scritto finché non si preme “Salva”, che a sua volta conserva la scheda "
            "sostituita, così anche il ritorno a una versione si può annullare. Ogni versione dice quando era "
            "stata salvata e quando è stata sostituita. Anche ciò che si è scritto e non salvato non va perso: se "
            "si passa a un'altra scheda, si preme Nuova scheda o si chiude la finestra, il testo scritto viene "
            "conservato come “Bozza non salvata” tra le versioni della scheda (per una scheda nuova, Ctrl+H su una "
            "scheda nuova elenca le bozze di schede nuove), e la riga in basso lo ricorda; le bozze restano 30 "
            "giorni, o le ultime 50 se sono di più. Versioni e bozze si trovano nel file Storico.pro della "
            "cartella dell'archivio. Se un salvataggio o l'inserimento di una scheda viene interrotto (per "
            "un'interruzione di corrente, una chiavetta staccata, la chiusura forzata del programma), alla "
            "riapertura la scheda torna com'era prima del salvataggio, e una scheda inserita solo in parte viene "
            "tolta, con un avviso; se invece il file delle schede è stato rimesso al suo posto o cambiato da un "
            "altro programma, la scheda resta com'è e il programma lo dice una volta. Il piccolo file "
            "Database.pro.aggiunta accanto al file delle schede serve a questo.");
    // Must follow Y, whose Excel icon it starts from. The 1,048,575 cards are the 1,048,576 rows
    // of an .xlsx sheet less one for the headings. The apostrophe rule works both ways: by this
    // text -12 goes into a CSV as '-12, and importing that file gives -12 again.
    case 'g':
        return QStringLiteral(
            "Accanto all'icona di Excel, “Esporta in un altro formato...” scrive le stesse schede, dove si "
            "preferisce, come cartella di lavoro di Excel (.xlsx), foglio di calcolo OpenDocument (.ods, per "
            "LibreOffice) o testo CSV separato da punto e virgola o da virgola. Il foglio si chiama “Riepilogo "
            "Schede Database”, la riga delle intestazioni è in grassetto e resta ferma scorrendo, le colonne sono "
            "larghe come nella griglia. Ogni valore resta il testo della scheda (007 non perde gli zeri, =1+1 "
            "non diventa una formula); solo “N.” è un numero e “Data” una vera data. Nel CSV un valore che inizia "
            "con =, +, - o @ viene scritto dopo un apostrofo, perché il foglio di calcolo lo mostri come testo e "
            "non lo esegua mai; importando il file, l'apostrofo viene tolto. Oltre 1.048.575 schede il foglio "
            "prosegue in un secondo foglio. Il file viene scritto per intero con un nome provvisorio e solo alla "
            "fine prende il suo nome: se qualcosa va storto, un file che c'era già resta com'era.");
    // "Legge anche" continues a, so h comes directly after it in the settings topic, its only
    // place. The percent sign in "15% e" is harmless, as no arg call follows. The limits of 1,000
    // columns and 1,024 bytes are typed in, and the samples of dates again mean 5 March 2014.
    case 'h':
        return QStringLiteral(
            "“Importa schede” legge anche le cartelle di lavoro di Excel (.xlsx) e i fogli di calcolo "
            "OpenDocument (.ods): il primo foglio, oppure quello scelto in “Foglio” quando ce n'è più d'uno. Ogni "
            "valore arriva come lo mostra il foglio di calcolo, con le convenzioni italiane: un codice postale "
            "scritto 00184 resta 00184, 1.234.567 tiene i punti, 15% e € 1.234,50 restano tali, le ore trascorse "
            "restano 36:00:00, le date arrivano come il foglio le mostra (05/03/2014, 5 marzo 2014, con l'ora se "
            "c'è) e, scelte per la data della scheda, vengono lette anche con il nome del mese; Vero e Falso "
            "diventano VERO e FALSO. Codifica e separatore non servono e non vengono proposti. Di ogni riga si "
            "possono abbinare le prime 1.000 colonne (la finestra dice quante ne ha il file) e di ogni valore si "
            "leggono i primi 1.024 byte, più di quanti ne tenga il campo più lungo; l'elenco della verifica dice "
            "ciò che va oltre. Gli avvisi indicano la riga del file così come la mostra un editor di testo, righe "
            "vuote comprese. Un file .xls nel vecchio formato "
            "binario, o protetto da una password, va prima aperto con il foglio di calcolo e salvato come .xlsx "
            "o .ods. Un file esportato da Varnelio in uno di questi formati, importato in un archivio vuoto, dà "
            "schede identiche.");
    // The retention rule is spelled out in figures: all automatic copies of 7 days, then one a
    // week for 4 weeks and one a month for 12 months. It also introduces the backup window, in
    // which i places the merge command, so it comes before i in both topics.
    case 'e':
        return QStringLiteral(
            "“Copie di sicurezza”, nelle impostazioni, crea copie dell'intero archivio: ogni copia è un unico file "
            "ZIP (schede, impostazioni, password, immagine, allegati e versioni precedenti) con l'elenco dei suoi "
            "file, che il programma rilegge e verifica prima di considerarla riuscita. Alla chiusura, se l'archivio "
            "è cambiato, il programma crea da solo una copia e conserva tutte quelle degli ultimi 7 giorni, poi "
            "una alla settimana per 4 settimane e una al mese per 12 mesi; le copie fatte a mano restano finché "
            "non si eliminano. Le copie vanno nella cartella “Varnelio - Copie di sicurezza” della cartella "
            "personale, che si può cambiare: una cartella su un altro disco o su una chiavetta USB protegge anche "
            "dalla rottura del disco. “Ripristina...” riporta l'archivio allo stato di una copia, dopo averla "
            "verificata per intero e dopo aver creato una copia dello stato attuale, così anche il ripristino si "
            "può annullare; poi il programma torna alla finestra di accesso. “Ripristina in un'altra cartella...” "
            "crea un nuovo archivio da una copia, per esempio su un nuovo computer, in una cartella vuota o nuova "
            "(una cartella che contiene qualcosa, come la cartella personale, viene rifiutata). Quando "
            "l'ultima copia è più vecchia di una settimana, o l'ultima copia automatica non è riuscita, la "
            "schermata di avvio lo ricorda in basso. Più archivi possono usare la stessa cartella delle copie: "
            "ognuno riconosce le proprie, la finestra elenca solo quelle dell'archivio aperto (le altre con "
            "“Mostra anche le copie di altri archivi”) e la regola di conservazione non tocca mai le copie di un "
            "altro archivio; ripristinare la copia di un altro archivio chiede una seconda conferma, perché anche "
            "la password diventa la sua. La cartella delle copie non può stare dentro la cartella dell'archivio; "
            "le chiavette formattate FAT, exFAT o NTFS vanno bene.");
    // Opens with a short sentence that works as a heading, since the list of paragraphs has no
    // other way to mark a new subject. It relies on e for the backup window and on d for the idea
    // of earlier versions. The dots in the sample file name are one ellipsis character standing
    // for the part that varies.
    case 'i':
        return QStringLiteral(
            "Un archivio su due computer. Chi tiene lo stesso archivio su un portatile e su un computer fisso, su "
            "una chiavetta o in una cartella sincronizzata, e lo cambia da entrambe le parti prima che si "
            "incontrino, può riunire le due copie: “Unisci da un'altra copia...”, in “Copie di sicurezza”, sceglie "
            "l'altra cartella dell'archivio, una sua copia di sicurezza (ZIP) o un secondo file delle schede. Si "
            "possono unire soltanto copie dello stesso archivio; le schede di un altro archivio si portano con "
            "l'esportazione e “Importa schede”. Il programma confronta le schede una per una, con le versioni "
            "precedenti di entrambe le copie: una scheda cambiata da una parte sola tiene la versione più recente; "
            "le schede aggiunte dall'altra parte vanno in fondo (la finestra dice con quale numero); una scheda "
            "cambiata da entrambe le parti è un conflitto, mostrato campo per campo accanto all'altra, e si "
            "sceglie “Tieni questa”, “Prendi l'altra” o “Tieni entrambe”, una per una o per tutte le rimanenti. "
            "Gli allegati delle schede prese vengono copiati, con un nome nuovo se quel nome è già usato da un "
            "altro file. Prima di scrivere la finestra elenca che cosa succederà, e “Annulla” non cambia nulla; "
            "“Unisci” crea prima una copia di sicurezza, che ripristinata annulla l'unione, poi scrive tutto "
            "insieme: un'interruzione lascia l'archivio com'era. Ogni scheda sostituita resta tra le versioni "
            "precedenti. Se un programma di sincronizzazione ha lasciato nella cartella dell'archivio una seconda "
            "copia del file delle schede (per esempio “Database.sync-conflict-….pro”), la schermata di avvio "
            "propone in basso di unirla; dopo l'unione quel file viene messo da parte con il nome che finisce per "
            "“.unito”, mai eliminato.");
    // Tells both sides: which files encryption covers and what stays readable, such as the field
    // titles and the settings. A new file in the archive folder therefore has to be added to one
    // of the two lists. The demand to change the initial password first ties in with V. The "circa
    // un secondo" per attempt is fixed wording, not measured by this code.
    case 'j':
        return QStringLiteral(
            "Protezione dei dati. La password chiude l'accesso al programma, ma finché l'archivio non è cifrato le "
            "schede sono scritte in chiaro nella sua cartella, e chi la apre con un altro programma può leggerle. "
            "“Protezione dei dati”, nelle impostazioni, cifra l'archivio: da allora le schede (Database.pro), le "
            "versioni precedenti e le bozze (Storico.pro) e i file allegati con i loro nomi (Documenti_Allegati) si "
            "leggono soltanto con la password, e così le copie di sicurezza fatte dopo. La cifratura protegge le "
            "schede se si perdono o vengono rubati il computer, il disco o la chiavetta delle copie, o se qualcuno "
            "copia la cartella; non protegge da chi usa il computer mentre l'archivio è aperto. Restano in chiaro il "
            "nome dell'archivio, i titoli dei campi e le impostazioni (Archivio.ini), l'immagine della schermata di "
            "avvio (Logo.bmp), la guida, i fogli di calcolo esportati e le copie di sicurezza fatte prima della "
            "cifratura, che la finestra conta e, volendo, elimina. Prima di cifrare occorre cambiare la password "
            "iniziale dell'installazione; poi il programma mostra, una sola volta, la chiave di recupero: 24 "
            "caratteri da stampare o salvare come PDF e conservare lontano dal computer, perché se la password viene "
            "dimenticata soltanto quella chiave, con “Password dimenticata?” nella finestra di accesso, riapre le "
            "schede e permette di sceglierne una nuova. Quindi crea una copia di sicurezza e cifra tutto insieme: "
            "un'interruzione, anche di corrente, lascia l'archivio tutto in chiaro o tutto cifrato, mai a metà. "
            "Cambiare la password non riscrive le schede; “Togli la cifratura...” le riporta in chiaro. Gli allegati "
            "di un archivio cifrato si aprono attraverso una copia in chiaro riservata all'utente, cancellata alla "
            "chiusura del programma; una scheda cifrata cambiata fuori dal programma, o sostituita con una sua "
            "versione precedente o una bozza, si dichiara danneggiata, e le altre restano leggibili. Il file "
            "delle schede garantisce anche il proprio insieme: se fuori dal programma una scheda viene rimessa "
            "com'era prima, portata da un'altra copia dell'archivio, o il file viene tagliato o allungato, il "
            "programma lo dice e non scrive più nulla su quelle schede finché non si ripristina una copia di "
            "sicurezza. Un archivio "
            "cifrato con una versione precedente del programma viene cifrato di nuovo nel formato attuale al primo "
            "accesso, dopo una copia di sicurezza verificata. Un archivio cifrato non torna mai in chiaro da solo: se il file delle schede "
            "perde la sua intestazione cifrata, o al suo posto viene messo un file in chiaro, o manca il file delle "
            "chiavi (Chiavi.pro), all'accesso il programma lo dice, non legge né scrive alcuna scheda e indica la "
            "copia di sicurezza da ripristinare. La cifratura non nasconde quante schede ci sono (si deduce dalla "
            "dimensione del file), la dimensione degli allegati, il nome dell'archivio, i titoli dei campi e le "
            "impostazioni; e sul disco possono restare, finché non vengono sovrascritti, i blocchi dei file in chiaro "
            "di prima della cifratura. La password di un archivio cifrato è resa lenta da provare di proposito: "
            "circa un secondo per ogni tentativo su questo computer, perciò l'accesso richiede un istante in più.");
    // Used in three topics. In the first two it follows j, which introduces "Protezione dei dati";
    // in the database topic it stands without j, so it has to name that window by itself. The 10
    // minutes apply to an encrypted archive, and the text says plainly that one in clear is not
    // locked by default.
    case 'k':
        return QStringLiteral(
            "Il comando “Blocca” (il lucchetto nella schermata di avvio e nella finestra delle schede, oppure "
            "Ctrl+B) chiude tutte le finestre dell'archivio, toglie dalla memoria le schede e la chiave e torna alla "
            "finestra di accesso; le modifiche non salvate di una scheda restano come bozza, come alla chiusura. In "
            "“Protezione dei dati” si sceglie dopo quanti minuti senza usare il programma l'archivio si blocca da "
            "solo: se non si imposta altro, dopo 10 minuti un archivio cifrato, mai uno in chiaro. Un archivio "
            "cifrato resta aperto senza limite soltanto se “mai” viene scelto in questa finestra, ad archivio aperto: "
            "una riga scritta a mano in Archivio.ini non basta.");
    // Placed just before the closing paragraph of the general topic, as it concerns the whole
    // program and not one window. The blue frame and the keys it names have to be kept in step
    // with the controls.
    case 'f':
        return QStringLiteral(
            "Il programma si usa anche con la sola tastiera: Tab e Maiusc+Tab passano da un comando all'altro, "
            "compresi i pulsanti con le immagini, che mostrano una cornice blu quando sono scelti; Invio o la barra "
            "spaziatrice li premono. Negli elenchi delle schede trovate e segnalate, Invio apre la scheda scelta "
            "con le frecce; Esc chiude le finestre di dialogo. Alla chiusura di una finestra si torna al punto da "
            "cui era stata aperta. I lettori di schermo leggono il nome di ogni casella e di ogni comando.");
    // An unknown key gives a null string and no warning. In a topic's sequence it would still
    // count as a paragraph, so a mistyped letter shows up as an extra gap in the text.
    default:
        return QString();
    }
}

// Turns a sequence of keys into paragraphs in the same order: "RSTU" gives four entries, R first.
// A repeated key would repeat its paragraph, and an empty sequence gives an empty list.
QList<QString> daChiavi(const char *chiavi) {
    QList<QString> paragrafi;
    // Stops at the terminating zero, so the argument must be a real zero-ended string and not
    // null; the string literals passed below meet this.
    for (const char *c = chiavi; *c; ++c)
        paragrafi.append(testoDi(*c));
    return paragrafi;
}

} // namespace

namespace TestiGuida {

// Gives a single paragraph outside any topic. For 'E' it returns the bare text without AperturaE,
// which only the settings topic adds.
QString Paragrafo(char chiave) { return testoDi(chiave); }

// The heading is kept apart from the paragraphs: neither Paragrafi nor Testo includes it, so a
// caller that wants both has to ask twice.
QString Titolo(Argomento argomento) {
    switch (argomento) {
    case Argomento::Avvio:
        return QStringLiteral("Uno sguardo a Varnelio.");
    case Argomento::Impostazioni:
        return QStringLiteral("Impostazioni schermata di avvio e campi di testo.");
    case Argomento::Database:
        return QStringLiteral("Gestione Database.");
    case Argomento::Esportazione:
        return QStringLiteral("Esportazione database in Microsoft Excel.");
    case Argomento::Riepilogo:
        return QStringLiteral("Ricerca schede per intervallo di tempo.");
    }
    // Reached only by a value outside the named ones. As the switch has no default, a compiler can
    // warn when a new topic is added without a title.
    return QString();
}

// Order and choice of paragraphs for each topic are decided here and nowhere else. To add a text,
// give it a free letter in testoDi and put that letter where it reads well in each sequence.
QList<QString> Paragrafi(Argomento argomento) {
    switch (argomento) {
    case Argomento::Avvio:
        // The general tour has 28 paragraphs. Small letters sit among the capitals because the
        // place of a key follows the subject, not the alphabet: d on earlier versions comes after
        // duplicating a card, a and b on importing come after exporting.
        return daChiavi("ABCEFGIKLMdNOabPeijkQRSTUVfW");
    case Argomento::Impostazioni:
        // Written out as a list because one entry is joined from two strings, which a sequence of
        // keys cannot express. AperturaE already ends with a space, so E follows it directly. G
        // comes last because the database is ready only after all the settings.
        return {testoDi('C'), testoDi('D'), AperturaE + testoDi('E'), testoDi('F'), testoDi('a'),
                testoDi('h'), testoDi('b'), testoDi('e'), testoDi('i'), testoDi('j'), testoDi('k'), testoDi('G')};
    case Argomento::Database:
        // Goes from opening the window to filling, finding and keeping cards, then to locking and
        // read-only archives. H takes the place of G as the opening here.
        return daChiavi("HIJdKLMNOPkc");
    case Argomento::Esportazione:
        // The order is binding: Z speaks of the file made in Y, and g of the icon named there.
        return daChiavi("XYZg");
    case Argomento::Riepilogo:
        // The same four letters in the same order also stand inside the general tour, so a change
        // to the run is to be made in both.
        return daChiavi("RSTU");
    }
    // An unknown topic has no paragraphs, so Testo gives an empty string for it.
    return {};
}

// Puts one empty line between paragraphs, with Windows line ends, and nothing before the first or
// after the last: the four of "RSTU" are held together by three separators. A reader that splits
// the text again has to look for the same four characters.
QString Testo(Argomento argomento) { return Paragrafi(argomento).join(QStringLiteral("\r\n\r\n")); }

} // namespace TestiGuida
