<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>ApplyEdits</name>
    <message>
        <source>Applied 1 edit.</source>
        <translation>1 Änderung übernommen.</translation>
    </message>
    <message>
        <source>Applied %1 edits.</source>
        <translation>%1 Änderungen übernommen.</translation>
    </message>
    <message>
        <source>This firmware does not carry the file&apos;s media code %1.</source>
        <translation>Diese Firmware enthält den Medien-Code %1 der Datei nicht.</translation>
    </message>
    <message>
        <source>This firmware does not carry %1 of the file&apos;s media codes: %2.</source>
        <translation>Diese Firmware enthält %1 der Medien-Codes der Datei nicht: %2.</translation>
    </message>
    <message>
        <source>This firmware does not carry %1 of the file&apos;s media codes, among them %2.</source>
        <translation>Diese Firmware enthält %1 der Medien-Codes der Datei nicht, darunter %2.</translation>
    </message>
    <message>
        <source>The analyzer&apos;s new table no longer holds the edited media code %1: its edit is gone.</source>
        <translation>Die neue Tabelle des Analyseprogramms enthält den geänderten Medien-Code %1 nicht mehr: Seine Änderung ist verloren.</translation>
    </message>
    <message>
        <source>The analyzer&apos;s new table no longer holds %1 edited media codes: %2. Their edits are gone.</source>
        <translation>Die neue Tabelle des Analyseprogramms enthält %1 geänderte Medien-Codes nicht mehr: %2. Ihre Änderungen sind verloren.</translation>
    </message>
    <message>
        <source>The analyzer&apos;s new table no longer holds %1 edited media codes, among them %2. Their edits are gone.</source>
        <translation>Die neue Tabelle des Analyseprogramms enthält %1 geänderte Medien-Codes nicht mehr, darunter %2. Ihre Änderungen sind verloren.</translation>
    </message>
    <message>
        <source>This firmware holds the media code %1 fewer times than the file; its further edits were not applied.</source>
        <translation>Diese Firmware enthält den Medien-Code %1 seltener als die Datei; seine weiteren Änderungen wurden nicht übernommen.</translation>
    </message>
    <message>
        <source>This firmware holds %1 of the file&apos;s media codes fewer times than the file: %2. Their further edits were not applied.</source>
        <translation>Diese Firmware enthält %1 der Medien-Codes der Datei seltener als die Datei: %2. Ihre weiteren Änderungen wurden nicht übernommen.</translation>
    </message>
    <message>
        <source>This firmware holds %1 of the file&apos;s media codes fewer times than the file, among them %2. Their further edits were not applied.</source>
        <translation>Diese Firmware enthält %1 der Medien-Codes der Datei seltener als die Datei, darunter %2. Ihre weiteren Änderungen wurden nicht übernommen.</translation>
    </message>
    <message>
        <source>Line %1 is not a line that Patch writes: the media code %2 is plus-format, which has no 1x.</source>
        <translation>Zeile %1 ist keine Zeile, wie „Patchen“ sie schreibt: Der Medien-Code %2 hat das Plus-Format, das kein 1x kennt.</translation>
    </message>
    <message>
        <source>Line %1 is not a line that Patch writes: its mask %2 holds more than the five speeds.</source>
        <translation>Zeile %1 ist keine Zeile, wie „Patchen“ sie schreibt: Ihre Maske %2 enthält mehr als die fünf Geschwindigkeiten.</translation>
    </message>
</context>
<context>
    <name>BackendRun</name>
    <message>
        <source>Could not start %1.</source>
        <translation>%1 konnte nicht gestartet werden.</translation>
    </message>
    <message>
        <source>There is no %1 in the program directory %2.</source>
        <translation>Im Programmordner %2 gibt es kein %1.</translation>
    </message>
    <message>
        <source>To try the program with the demonstration back end, which changes no firmware, copy %1 and %2 from its folder %3 into %4.</source>
        <translation>Um das Programm mit dem Demonstrations-Back-End auszuprobieren, das keine Firmware verändert, kopieren Sie %1 und %2 aus dessen Ordner %3 nach %4.</translation>
    </message>
    <message>
        <source>%1 is not a regular file</source>
        <translation>%1 ist keine reguläre Datei</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>%1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>A path holds a line break or a double quote, which %1 cannot receive.</source>
        <translation>Ein Pfad enthält einen Zeilenumbruch oder ein doppeltes Anführungszeichen, das %1 nicht empfangen kann.</translation>
    </message>
    <message>
        <source>%1 ended with exit status %2.</source>
        <translation>%1 endete mit dem Exit-Status %2.</translation>
    </message>
    <message>
        <source>%1 ended without running %2.</source>
        <translation>%1 endete, ohne %2 auszuführen.</translation>
    </message>
    <message>
        <source>Could not end the earlier run of %1.</source>
        <translation>Der frühere Lauf von %1 konnte nicht beendet werden.</translation>
    </message>
    <message>
        <source>Some of its processes are still running.</source>
        <translation>Einige seiner Prozesse laufen noch.</translation>
    </message>
    <message>
        <source>%1 ended with exit status %2. Press Enter to close this window.</source>
        <translation>%1 endete mit dem Exit-Status %2. Drücken Sie die Eingabetaste, um dieses Fenster zu schließen.</translation>
    </message>
    <message>
        <source>Could not make a folder for the run in %1: %2</source>
        <translation>Für den Lauf konnte in %1 kein Ordner angelegt werden: %2</translation>
    </message>
    <message>
        <source>%1 ended without running it. The program keeps waiting for it.</source>
        <translation>%1 endete, ohne es auszuführen. Das Programm wartet weiter darauf.</translation>
    </message>
    <message>
        <source>%1 is open, but has not run it in %2 seconds. The program keeps waiting for it.</source>
        <translation>%1 ist geöffnet, hat es aber in %2 Sekunden nicht ausgeführt. Das Programm wartet weiter darauf.</translation>
    </message>
    <message>
        <source>%1 has not started yet.</source>
        <translation>%1 ist noch nicht gestartet.</translation>
    </message>
    <message>
        <source>%1 failed. Press a key to close this window.</source>
        <translation>%1 ist fehlgeschlagen. Drücken Sie eine Taste, um dieses Fenster zu schließen.</translation>
    </message>
    <message>
        <source>%1 is missing.</source>
        <translation>%1 fehlt.</translation>
    </message>
    <message>
        <source>The folder for the run cannot be written.</source>
        <translation>In den Ordner für den Lauf kann nicht geschrieben werden.</translation>
    </message>
</context>
<context>
    <name>CodeLabelModel</name>
    <message>
        <source>changed</source>
        <translation>geändert</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Chooses which write speeds each media code of a disc writer firmware allows.</source>
        <translation>Wählt, welche Schreibgeschwindigkeiten jeder Medien-Code einer Brenner-Firmware zulässt.</translation>
    </message>
    <message>
        <source>Displays help on commandline options.</source>
        <translation>Zeigt die Hilfe zu den Kommandozeilenoptionen an.</translation>
    </message>
    <message>
        <source>A firmware image to load at start.</source>
        <translation>Ein Firmware-Abbild, das beim Start geladen wird.</translation>
    </message>
    <message>
        <source>Give at most one firmware image.</source>
        <translation>Geben Sie höchstens ein Firmware-Abbild an.</translation>
    </message>
    <message>
        <source>cannot open display</source>
        <translation>Anzeige kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>cannot open display: %1</source>
        <translation>Anzeige kann nicht geöffnet werden: %1</translation>
    </message>
    <message>
        <source>Patches FIRMWARE without a window: applies the edits in EDITS (saved edits or a config.pl), as Apply Edits from File does, and has the patcher write the patched firmware to OUTPUT.</source>
        <translation>Patcht FIRMWARE ohne Fenster: übernimmt die Änderungen aus EDITS (gespeicherte Änderungen oder eine config.pl) wie „Änderungen aus Datei übernehmen“ und lässt den Patcher die gepatchte Firmware nach OUTPUT schreiben.</translation>
    </message>
    <message>
        <source>Where --apply has the patched firmware written.</source>
        <translation>Wohin --apply die gepatchte Firmware schreiben lässt.</translation>
    </message>
    <message>
        <source>Lists the media codes of FIRMWARE without a window, one a line: the code, its family and the speeds it allows, separated by tabs.</source>
        <translation>Listet die Medien-Codes von FIRMWARE ohne Fenster auf, einen je Zeile: den Code, seine Familie und die Geschwindigkeiten, die er erlaubt, durch Tabulatoren getrennt.</translation>
    </message>
    <message>
        <source>Give either --list or --apply with --output, not both.</source>
        <translation>Geben Sie entweder --list oder --apply mit --output an, nicht beides.</translation>
    </message>
    <message>
        <source>Give --apply and --output together.</source>
        <translation>Geben Sie --apply und --output zusammen an.</translation>
    </message>
    <message>
        <source>Give the firmware image to patch or to list.</source>
        <translation>Geben Sie das Firmware-Abbild an, das gepatcht oder aufgelistet werden soll.</translation>
    </message>
    <message>
        <source>Give the edits file after --apply and the output file after --output.</source>
        <translation>Geben Sie nach --apply die Datei mit den Änderungen und nach --output die Ausgabedatei an.</translation>
    </message>
</context>
<context>
    <name>CommandLineClient</name>
    <message>
        <source>Interrupted by Ctrl+C.</source>
        <translation>Mit Strg+C abgebrochen.</translation>
    </message>
    <message>
        <source>Ended on request.</source>
        <translation>Auf Anforderung beendet.</translation>
    </message>
</context>
<context>
    <name>ConsoleTwin</name>
    <message>
        <source>Could not start %1.</source>
        <translation>%1 konnte nicht gestartet werden.</translation>
    </message>
</context>
<context>
    <name>EditsFile</name>
    <message>
        <source>Could not apply the edits in %1.</source>
        <translation>Die Änderungen in %1 konnten nicht übernommen werden.</translation>
    </message>
    <message>
        <source>Line %1 is not a line that Patch writes.</source>
        <translation>Zeile %1 ist keine Zeile, wie „Patchen“ sie schreibt.</translation>
    </message>
    <message>
        <source>The file is empty.</source>
        <translation>Die Datei ist leer.</translation>
    </message>
    <message>
        <source>The file ends after line %1, before the line &quot;1;&quot; that Patch writes last.</source>
        <translation>Die Datei endet nach Zeile %1, vor der Zeile „1;“, die „Patchen“ zuletzt schreibt.</translation>
    </message>
    <message>
        <source>Could not open %1.</source>
        <translation>%1 konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>The file is larger than any that Patch writes.</source>
        <translation>Die Datei ist größer als jede, die „Patchen“ schreibt.</translation>
    </message>
    <message>
        <source>Could not read %1.</source>
        <translation>%1 konnte nicht gelesen werden.</translation>
    </message>
</context>
<context>
    <name>FileNameLimit</name>
    <message>
        <source>The name is too long: a file name in this folder can have at most %1 bytes, and this one has %2 (a letter outside ASCII takes two or more).</source>
        <translation>Der Name ist zu lang: Ein Dateiname in diesem Ordner darf höchstens %1 Bytes haben, dieser hat %2 (ein Buchstabe außerhalb von ASCII belegt zwei oder mehr).</translation>
    </message>
    <message>
        <source>The name is too long: a file name in this folder can have at most %1 characters, and this one has %2.</source>
        <translation>Der Name ist zu lang: Ein Dateiname in diesem Ordner darf höchstens %1 Zeichen haben, dieser hat %2.</translation>
    </message>
</context>
<context>
    <name>FirmwareAnalysis</name>
    <message>
        <source>Could not delete %1.</source>
        <translation>%1 konnte nicht gelöscht werden.</translation>
    </message>
</context>
<context>
    <name>FirmwareFile</name>
    <message>
        <source>Could not open %1.</source>
        <translation>%1 konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Its name is not valid text in the system&apos;s encoding (UTF-8), so the program cannot name the file. Rename it, then load it again.</source>
        <translation>Ihr Name ist in der Kodierung des Systems (UTF-8) ungültig, daher kann das Programm die Datei nicht ansprechen. Benennen Sie sie um und laden Sie sie dann erneut.</translation>
    </message>
</context>
<context>
    <name>FolderClaim</name>
    <message>
        <source>Wait until it has ended, then start again.</source>
        <translation>Warten Sie, bis er beendet ist, und starten Sie dann erneut.</translation>
    </message>
    <message>
        <source>The window of %1 is open in this program folder.</source>
        <translation>Das Fenster von %1 ist in diesem Programmordner geöffnet.</translation>
    </message>
    <message>
        <source>Only one %1 at a time can use the program folder. Close the window, then start again.</source>
        <translation>Nur ein %1 zugleich kann den Programmordner verwenden. Schließen Sie das Fenster, und starten Sie dann erneut.</translation>
    </message>
</context>
<context>
    <name>FrontEndInstance</name>
    <message>
        <source>Wait until it has ended, then start again.</source>
        <translation>Warten Sie, bis er beendet ist, und starten Sie dann erneut.</translation>
    </message>
    <message>
        <source>The firmware %1 was not loaded.</source>
        <translation>Die Firmware %1 wurde nicht geladen.</translation>
    </message>
</context>
<context>
    <name>Instance</name>
    <message>
        <source>A command-line patch is running in this program folder.</source>
        <translation>In diesem Programmordner läuft ein Patch von der Kommandozeile.</translation>
    </message>
    <message>
        <source>%1 already runs from this program folder, but it did not answer within %2 seconds.</source>
        <translation>%1 läuft bereits aus diesem Programmordner, hat aber nicht innerhalb von %2 Sekunden geantwortet.</translation>
    </message>
    <message>
        <source>Only one %1 at a time can use the program folder. Wait until the running one answers, or end it, then start again.</source>
        <translation>Nur ein %1 zugleich kann den Programmordner verwenden. Warten Sie, bis das laufende antwortet, oder beenden Sie es, und starten Sie dann erneut.</translation>
    </message>
    <message>
        <source>%1 cannot make sure that it runs only once from this program folder.</source>
        <translation>%1 kann nicht sicherstellen, dass es nur einmal aus diesem Programmordner läuft.</translation>
    </message>
    <message>
        <source>A program of another user listens at %1, where only yours may. It was told nothing.</source>
        <translation>Ein Programm eines anderen Benutzers lauscht an %1, wo nur Ihres lauschen darf. Es hat nichts erfahren.</translation>
    </message>
    <message>
        <source>Something that is not a running %1 is in the way at %2. Remove it, then start again.</source>
        <translation>An %2 ist etwas im Weg, das kein laufendes %1 ist. Entfernen Sie es, und starten Sie dann erneut.</translation>
    </message>
</context>
<context>
    <name>InstanceFolder</name>
    <message>
        <source>%1 does not exist.</source>
        <translation>%1 gibt es nicht.</translation>
    </message>
    <message>
        <source>%1 is a link, not a folder.</source>
        <translation>%1 ist eine Verknüpfung, kein Ordner.</translation>
    </message>
    <message>
        <source>%1 is not a folder.</source>
        <translation>%1 ist kein Ordner.</translation>
    </message>
    <message>
        <source>%1 belongs to another user.</source>
        <translation>%1 gehört einem anderen Benutzer.</translation>
    </message>
    <message>
        <source>Other users can open %1.</source>
        <translation>Andere Benutzer können %1 öffnen.</translation>
    </message>
    <message>
        <source>There is no runtime folder of this user&apos;s own.</source>
        <translation>Es gibt keinen eigenen Laufzeitordner dieses Benutzers.</translation>
    </message>
    <message>
        <source>It needs a folder that only you can open (mode 0700), named by XDG_RUNTIME_DIR. Start it again once there is one.</source>
        <translation>Es braucht einen Ordner, den nur Sie öffnen können (Modus 0700), angegeben durch XDG_RUNTIME_DIR. Starten Sie es erneut, sobald es einen gibt.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Select File to Patch</source>
        <translation>Zu patchende Datei auswählen</translation>
    </message>
    <message>
        <source>Media codes</source>
        <translation>Medien-Codes</translation>
    </message>
    <message>
        <source>&amp;Restore loaded speeds</source>
        <translation>Geladene Geschwindigkeiten &amp;wiederherstellen</translation>
    </message>
    <message>
        <source>Restore &amp;all loaded speeds</source>
        <translation>&amp;Alle geladenen Geschwindigkeiten wiederherstellen</translation>
    </message>
    <message>
        <source>&amp;Load</source>
        <translation>&amp;Laden</translation>
    </message>
    <message>
        <source>&amp;Patch</source>
        <translation>&amp;Patchen</translation>
    </message>
    <message>
        <source>Firmwares</source>
        <translation>Firmware-Dateien</translation>
    </message>
    <message>
        <source>Select Output File</source>
        <translation>Ausgabedatei auswählen</translation>
    </message>
    <message>
        <source>Show Back-End &amp;Output</source>
        <translation>Back-End-Ausgabe an&amp;zeigen</translation>
    </message>
    <message>
        <source>Save Edits As</source>
        <translation>Änderungen speichern unter</translation>
    </message>
    <message>
        <source>Apply Edits from File</source>
        <translation>Änderungen aus Datei übernehmen</translation>
    </message>
    <message>
        <source>Edits</source>
        <translation>Änderungen</translation>
    </message>
    <message>
        <source>&amp;Save Edits As…</source>
        <translation>Änderungen &amp;speichern unter…</translation>
    </message>
    <message>
        <source>Apply &amp;Edits from File…</source>
        <translation>Änderungen aus &amp;Datei übernehmen…</translation>
    </message>
    <message>
        <source>Discard the changes to 1 media code?</source>
        <translation>Die Änderungen an 1 Medien-Code verwerfen?</translation>
    </message>
    <message>
        <source>Discard the changes to %1 media codes?</source>
        <translation>Die Änderungen an %1 Medien-Codes verwerfen?</translation>
    </message>
    <message>
        <source>&amp;Discard</source>
        <translation>&amp;Verwerfen</translation>
    </message>
    <message>
        <source>%1 media codes selected.</source>
        <translation>%1 Medien-Codes ausgewählt.</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>Die Datei %1 existiert bereits.
Soll sie überschrieben werden?</translation>
    </message>
    <message>
        <source>&amp;Replace</source>
        <translation>&amp;Ersetzen</translation>
    </message>
    <message>
        <source>All files</source>
        <translation>Alle Dateien</translation>
    </message>
    <message>
        <source>Load %1 and discard the changes to 1 media code?</source>
        <translation>%1 laden und die Änderungen an 1 Medien-Code verwerfen?</translation>
    </message>
    <message>
        <source>Load %1 and discard the changes to %2 media codes?</source>
        <translation>%1 laden und die Änderungen an %2 Medien-Codes verwerfen?</translation>
    </message>
    <message>
        <source>%1 selected</source>
        <translation>%1 ausgewählt</translation>
    </message>
    <message>
        <source>Restore the unsaved changes to 1 media code from %1?</source>
        <translation>Die nicht gespeicherten Änderungen an 1 Medien-Code vom %1 wiederherstellen?</translation>
    </message>
    <message>
        <source>Restore the unsaved changes to %1 media codes from %2?</source>
        <translation>Die nicht gespeicherten Änderungen an %1 Medien-Codes vom %2 wiederherstellen?</translation>
    </message>
    <message>
        <source>&amp;Restore</source>
        <translation>&amp;Wiederherstellen</translation>
    </message>
    <message numerus="yes">
        <source>%n media codes</source>
        <translation>
            <numerusform>%n Medien-Code</numerusform>
            <numerusform>%n Medien-Codes</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>OutputPath</name>
    <message>
        <source>The patched firmware cannot be written to %1.</source>
        <translation>Die gepatchte Firmware kann nicht nach %1 geschrieben werden.</translation>
    </message>
    <message>
        <source>It is one of the program&apos;s own files. Choose another output file.</source>
        <translation>Das ist eine der eigenen Dateien des Programms. Wählen Sie eine andere Ausgabedatei.</translation>
    </message>
    <message>
        <source>The edits cannot be saved to %1.</source>
        <translation>Die Änderungen können nicht in %1 gespeichert werden.</translation>
    </message>
    <message>
        <source>It is one of the program&apos;s own files. Choose another file.</source>
        <translation>Sie ist eine der eigenen Dateien des Programms. Wählen Sie eine andere Datei.</translation>
    </message>
    <message>
        <source>It is the firmware that is loaded. Choose another file.</source>
        <translation>Sie ist die geladene Firmware. Wählen Sie eine andere Datei.</translation>
    </message>
</context>
<context>
    <name>OutputWindow</name>
    <message>
        <source>Back-End Output</source>
        <translation>Back-End-Ausgabe</translation>
    </message>
</context>
<context>
    <name>PatchConfig</name>
    <message>
        <source>Could not write %1.</source>
        <translation>%1 konnte nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>The media code &quot;%1&quot; holds a line break, which would break the lines of the file.</source>
        <translation>Der Medien-Code „%1“ enthält einen Zeilenumbruch, der die Zeilen der Datei zerbrechen würde.</translation>
    </message>
</context>
<context>
    <name>ProgramDir</name>
    <message>
        <source>The system does not tell where the program&apos;s executable is.</source>
        <translation>Das System gibt nicht an, wo die ausführbare Datei des Programms liegt.</translation>
    </message>
    <message>
        <source>The name of its folder is not valid in the system&apos;s encoding (UTF-8), so the program cannot address it:
%1
Move the program to a folder with another name.</source>
        <translation>Der Name seines Ordners ist in der Kodierung des Systems (UTF-8) ungültig, daher kann das Programm ihn nicht ansprechen:
%1
Verschieben Sie das Programm in einen Ordner mit einem anderen Namen.</translation>
    </message>
    <message>
        <source>The program directory cannot be used.</source>
        <translation>Der Programmordner kann nicht verwendet werden.</translation>
    </message>
    <message>
        <source>Could not make the program directory %1 current.</source>
        <translation>Der Programmordner %1 konnte nicht zum aktuellen Ordner gemacht werden.</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>%1
File not found.
Please verify the correct file name was given.</source>
        <translation>%1
Die Datei konnte nicht gefunden werden.
Stellen Sie sicher, dass der Dateiname richtig ist.</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>Die Datei %1 existiert bereits.
Soll sie überschrieben werden?</translation>
    </message>
</context>
<context>
    <name>ReplaceFile</name>
    <message>
        <source>The existing file is not writable.</source>
        <translation>Die vorhandene Datei ist nicht beschreibbar.</translation>
    </message>
</context>
<context>
    <name>Reports</name>
    <message>
        <source>Click &apos;Load&apos; to select a firmware.</source>
        <translation>Mit „Laden“ eine Firmware auswählen.</translation>
    </message>
    <message>
        <source>Waiting for media code analysis...</source>
        <translation>Warte auf die Analyse der Medien-Codes...</translation>
    </message>
    <message>
        <source>Analysis could not be started.</source>
        <translation>Die Analyse konnte nicht gestartet werden.</translation>
    </message>
    <message>
        <source>Analysis failed.</source>
        <translation>Die Analyse ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>The analyzer was ended before it wrote %1.</source>
        <translation>Das Analyseprogramm wurde beendet, bevor es %1 schrieb.</translation>
    </message>
    <message>
        <source>The analyzer ended without writing %1.</source>
        <translation>Das Analyseprogramm endete, ohne %1 zu schreiben.</translation>
    </message>
    <message>
        <source>The analyzer ended with exit status %1 and wrote no %2.</source>
        <translation>Das Analyseprogramm endete mit dem Exit-Status %1 und schrieb kein %2.</translation>
    </message>
    <message>
        <source>Media code table could not be read.</source>
        <translation>Die Tabelle der Medien-Codes konnte nicht gelesen werden.</translation>
    </message>
    <message numerus="yes">
        <source>%1 (%n codes)</source>
        <translation>
            <numerusform>%1 (%n Code)</numerusform>
            <numerusform>%1 (%n Codes)</numerusform>
        </translation>
    </message>
    <message>
        <source>The patcher was ended before it finished.</source>
        <translation>Das Patchprogramm wurde beendet, bevor es fertig war.</translation>
    </message>
    <message>
        <source>The patcher ended with exit status %1.</source>
        <translation>Das Patchprogramm endete mit dem Exit-Status %1.</translation>
    </message>
    <message>
        <source>The patcher ended, but %1 is missing.</source>
        <translation>Patchprogramm beendet, aber %1 fehlt.</translation>
    </message>
    <message>
        <source>Patched firmware written to %1.</source>
        <translation>Firmware gepatcht: %1</translation>
    </message>
    <message>
        <source>Patch failed.</source>
        <translation>Patchen fehlgeschlagen.</translation>
    </message>
    <message>
        <source>It has not run yet.</source>
        <translation>Es ist noch nicht gelaufen.</translation>
    </message>
    <message>
        <source>Command line: %1</source>
        <translation>Befehlszeile: %1</translation>
    </message>
    <message>
        <source>It is still running.</source>
        <translation>Es läuft noch.</translation>
    </message>
    <message>
        <source>Exit status: %1</source>
        <translation>Exit-Status: %1</translation>
    </message>
    <message>
        <source>It was ended before it recorded an exit status.</source>
        <translation>Es wurde beendet, bevor es einen Exit-Status festhielt.</translation>
    </message>
    <message>
        <source>Its output was shown in its console window.</source>
        <translation>Seine Ausgabe stand in seinem Konsolenfenster.</translation>
    </message>
    <message>
        <source>Its output was shown in its terminal window.</source>
        <translation>Seine Ausgabe stand in seinem Terminalfenster.</translation>
    </message>
    <message>
        <source>It printed nothing.</source>
        <translation>Es hat nichts ausgegeben.</translation>
    </message>
    <message>
        <source>What it printed:</source>
        <translation>Seine Ausgabe:</translation>
    </message>
    <message>
        <source>The last %1 KiB of what it printed:</source>
        <translation>Die letzten %1 KiB seiner Ausgabe:</translation>
    </message>
    <message>
        <source>Ending the earlier analysis...</source>
        <translation>Die vorige Analyse wird beendet...</translation>
    </message>
    <message>
        <source>A folder named %1 is in the program folder, where the table is written. Move or rename it, then load again.</source>
        <translation>Im Programmordner, in den die Tabelle geschrieben wird, liegt ein Ordner namens %1. Verschieben Sie ihn oder benennen Sie ihn um, und laden Sie dann erneut.</translation>
    </message>
    <message>
        <source>Edits saved to %1.</source>
        <translation>Änderungen in %1 gespeichert.</translation>
    </message>
    <message>
        <source>The patcher ended, but %1 was not changed.</source>
        <translation>Patchprogramm fertig, %1 unverändert.</translation>
    </message>
    <message>
        <source>%1 holds no edit, so nothing was patched.</source>
        <translation>%1 enthält keine Änderung, daher wurde nichts gepatcht.</translation>
    </message>
    <message>
        <source>None of the edits in %1 fits a media code of this firmware, so nothing was patched.</source>
        <translation>Keine der Änderungen in %1 passt zu einem Medien-Code dieser Firmware, daher wurde nichts gepatcht.</translation>
    </message>
</context>
<context>
    <name>TableReader</name>
    <message>
        <source>Could not open %1.</source>
        <translation>%1 konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>%1 holds %2 media codes; at most %3 are supported.</source>
        <translation>%1 enthält %2 Medien-Codes; höchstens %3 werden unterstützt.</translation>
    </message>
    <message>
        <source>Could not read %1.</source>
        <translation>%1 konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The file became shorter while it was read.</source>
        <translation>Die Datei wurde beim Lesen kürzer.</translation>
    </message>
    <message>
        <source>%1 ends in an incomplete record of %2 bytes; it was ignored.</source>
        <translation>%1 endet mit einem unvollständigen Datensatz von %2 Bytes; er wurde übergangen.</translation>
    </message>
</context>
<context>
    <name>UserFile</name>
    <message>
        <source>%1 is a named pipe, not a file.</source>
        <translation>%1 ist eine benannte Pipe, keine Datei.</translation>
    </message>
    <message>
        <source>%1 is a folder, not a file.</source>
        <translation>%1 ist ein Ordner, keine Datei.</translation>
    </message>
    <message>
        <source>%1 is a socket, not a file.</source>
        <translation>%1 ist ein Socket, keine Datei.</translation>
    </message>
    <message>
        <source>%1 is a device, not a file.</source>
        <translation>%1 ist ein Gerät, keine Datei.</translation>
    </message>
    <message>
        <source>%1 is not a file.</source>
        <translation>%1 ist keine Datei.</translation>
    </message>
</context>
</TS>
