<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>tlyview</name>
    <message>
        <source>1</source>
        <extracomment>Cancel</extracomment>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>2</source>
        <extracomment>&amp;Help</extracomment>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>5</source>
        <extracomment>&amp;Yes</extracomment>
        <translation>&amp;Ja</translation>
    </message>
    <message>
        <source>6</source>
        <extracomment>&amp;No</extracomment>
        <translation>&amp;Nein</translation>
    </message>
    <message>
        <source>7</source>
        <extracomment>&amp;Close</extracomment>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>8</source>
        <extracomment>&amp;Ignore</extracomment>
        <translation>&amp;Ignorieren</translation>
    </message>
    <message>
        <source>18</source>
        <extracomment>&amp;Open</extracomment>
        <translation>Ö&amp;ffnen</translation>
    </message>
    <message>
        <source>22</source>
        <extracomment>Message:</extracomment>
        <translation>Meldung:</translation>
    </message>
    <message>
        <source>26</source>
        <extracomment>Invalid command line parameters.</extracomment>
        <translation>Ungültige Befehlszeilenparameter.</translation>
    </message>
    <message>
        <source>27</source>
        <extracomment>Cannot write the file.</extracomment>
        <translation>Die Datei kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>28</source>
        <extracomment>File does not exist:</extracomment>
        <translation>Datei existiert nicht:</translation>
    </message>
    <message>
        <source>29</source>
        <extracomment>No such file or folder:</extracomment>
        <translation>Datei oder Ordner nicht vorhanden:</translation>
    </message>
    <message>
        <source>31</source>
        <extracomment>Database opening error.</extracomment>
        <translation>Fehler beim Öffnen der Datenbank.</translation>
    </message>
    <message>
        <source>43</source>
        <extracomment>%s software not found.</extracomment>
        <translation>Software %s nicht gefunden.</translation>
    </message>
    <message>
        <source>58</source>
        <extracomment>Changing printer or its properties will cause the report reformatting. Continue?</extracomment>
        <translation>Das Ändern des Druckers oder seiner Eigenschaften formatiert den Bericht neu. Fortfahren?</translation>
    </message>
    <message>
        <source>59</source>
        <extracomment>Printer %s not found.</extracomment>
        <translation>Drucker %s nicht gefunden.</translation>
    </message>
    <message>
        <source>60</source>
        <extracomment>Select the printer from the list:</extracomment>
        <translation>Wählen Sie den Drucker aus der Liste:</translation>
    </message>
    <message>
        <source>78</source>
        <extracomment>There is no printer currently selected.</extracomment>
        <translation>Es ist kein Drucker ausgewählt.</translation>
    </message>
    <message>
        <source>79</source>
        <extracomment>Passwords are not identical.</extracomment>
        <translation>Die Kennwörter stimmen nicht überein.</translation>
    </message>
    <message>
        <source>82</source>
        <extracomment>Incorrect data.</extracomment>
        <translation>Ungültige Daten.</translation>
    </message>
    <message>
        <source>93</source>
        <extracomment>File %s does not exist.</extracomment>
        <translation>Die Datei %s existiert nicht.</translation>
    </message>
    <message>
        <source>98</source>
        <extracomment>Invalid parameter.</extracomment>
        <translation>Ungültiger Parameter.</translation>
    </message>
    <message>
        <source>100</source>
        <extracomment>Data type required.</extracomment>
        <translation>Datentyp erforderlich.</translation>
    </message>
    <message>
        <source>114</source>
        <extracomment>Value required.</extracomment>
        <translation>Wert erforderlich.</translation>
    </message>
    <message>
        <source>118</source>
        <extracomment>Consider using Tallyra Viewer %s-bit.</extracomment>
        <translation>Verwenden Sie Tallyra Viewer %s-Bit.</translation>
    </message>
    <message>
        <source>119</source>
        <extracomment>Please check the connection string:</extracomment>
        <translation>Bitte prüfen Sie die Verbindungszeichenfolge:</translation>
    </message>
    <message>
        <source>143</source>
        <extracomment>Database:</extracomment>
        <translation>Datenbank:</translation>
    </message>
    <message>
        <source>148</source>
        <extracomment>Please check your user name and password.</extracomment>
        <translation>Bitte prüfen Sie Benutzername und Kennwort.</translation>
    </message>
    <message>
        <source>149</source>
        <extracomment>An unknown error occurred.</extracomment>
        <translation>Ein unbekannter Fehler ist aufgetreten.</translation>
    </message>
    <message>
        <source>155</source>
        <extracomment>Unknown database: %s</extracomment>
        <translation>Unbekannte Datenbank: %s</translation>
    </message>
    <message>
        <source>156</source>
        <extracomment>Unknown data format.</extracomment>
        <translation>Unbekanntes Datenformat.</translation>
    </message>
    <message>
        <source>157</source>
        <extracomment>Warning:</extracomment>
        <translation>Warnung:</translation>
    </message>
    <message>
        <source>161</source>
        <extracomment>Use Ctrl + mouse wheel to zoom in/out</extracomment>
        <translation>Strg + Mausrad zum Vergrößern/Verkleinern</translation>
    </message>
    <message>
        <source>171</source>
        <extracomment>Incorrect password.</extracomment>
        <translation>Falsches Kennwort.</translation>
    </message>
    <message>
        <source>179</source>
        <extracomment>Invalid variable name: &apos;%s&apos;.</extracomment>
        <translation>Ungültiger Variablenname: &apos;%s&apos;.</translation>
    </message>
    <message>
        <source>180</source>
        <extracomment>Macro values list does not match the macro names list.</extracomment>
        <translation>Die Liste der Makrowerte passt nicht zur Liste der Makronamen.</translation>
    </message>
    <message>
        <source>181</source>
        <extracomment>Parameter values list does not match the parameter names list.</extracomment>
        <translation>Die Liste der Parameterwerte passt nicht zur Liste der Parameternamen.</translation>
    </message>
    <message>
        <source>182</source>
        <extracomment>Parameter types list does not match the parameter names list.</extracomment>
        <translation>Die Liste der Parametertypen passt nicht zur Liste der Parameternamen.</translation>
    </message>
    <message>
        <source>183</source>
        <extracomment>Variable values list does not match the variable names list.</extracomment>
        <translation>Die Liste der Variablenwerte passt nicht zur Liste der Variablennamen.</translation>
    </message>
    <message>
        <source>192</source>
        <extracomment>N&amp;ever ask me again</extracomment>
        <translation>Nicht m&amp;ehr fragen</translation>
    </message>
    <message>
        <source>193</source>
        <extracomment>You can revert this option through Options | Environment... | Confirmations</extracomment>
        <translation>Diese Option lässt sich zurücksetzen unter Options | Environment... | Confirmations</translation>
    </message>
    <message>
        <source>194</source>
        <extracomment>Help file &apos;%s&apos; does not exist.</extracomment>
        <translation>Die Hilfedatei &apos;%s&apos; existiert nicht.</translation>
    </message>
    <message>
        <source>195</source>
        <extracomment>Help file &apos;%s&apos; is out of date.</extracomment>
        <translation>Die Hilfedatei &apos;%s&apos; ist veraltet.</translation>
    </message>
    <message>
        <source>196</source>
        <extracomment>You can either download help file from the program website or use online help. In the latter case, internet connection is required.</extracomment>
        <translation>Sie können die Hilfedatei von der Website des Programms herunterladen oder die Online-Hilfe verwenden. Für die Online-Hilfe ist eine Internetverbindung nötig.</translation>
    </message>
    <message>
        <source>197</source>
        <extracomment>Do you wish to use the online help?</extracomment>
        <translation>Möchten Sie die Online-Hilfe verwenden?</translation>
    </message>
    <message>
        <source>204</source>
        <extracomment>All files (*.*)|*.*</extracomment>
        <translation>Alle Dateien (*.*)|*.*</translation>
    </message>
    <message>
        <source>205</source>
        <extracomment>Select a file</extracomment>
        <translation>Datei auswählen</translation>
    </message>
    <message>
        <source>207</source>
        <extracomment>Text files (*.txt)|*.txt</extracomment>
        <translation>Textdateien (*.txt)|*.txt</translation>
    </message>
    <message>
        <source>215</source>
        <extracomment>Save Picture</extracomment>
        <translation>Bild speichern</translation>
    </message>
    <message>
        <source>218</source>
        <extracomment>PDF documents (*.pdf)|*.pdf</extracomment>
        <translation>PDF-Dokumente (*.pdf)|*.pdf</translation>
    </message>
    <message>
        <source>220</source>
        <extracomment>Bitmap images (*.bmp)|*.bmp</extracomment>
        <translation>Bitmap-Bilder (*.bmp)|*.bmp</translation>
    </message>
    <message>
        <source>221</source>
        <extracomment>JPEG images (*.jpg, *.jpeg)|*.jpg;*.jpeg</extracomment>
        <translation>JPEG-Bilder (*.jpg, *.jpeg)|*.jpg;*.jpeg</translation>
    </message>
    <message>
        <source>223</source>
        <extracomment>Export report to file</extracomment>
        <translation>Bericht in Datei exportieren</translation>
    </message>
    <message>
        <source>224</source>
        <extracomment>HTML documents (*.html, *.htm)|*.html;*.htm</extracomment>
        <translation>HTML-Dokumente (*.html, *.htm)|*.html;*.htm</translation>
    </message>
    <message>
        <source>231</source>
        <extracomment>Microsoft Excel workbooks (*.xls, *.xlsx, *.xlsm, *.xlsb)|*.xls;*.xlsx;*.xlsm;*.xlsb</extracomment>
        <translation>Microsoft Excel-Arbeitsmappen (*.xls, *.xlsx, *.xlsm, *.xlsb)|*.xls;*.xlsx;*.xlsm;*.xlsb</translation>
    </message>
    <message>
        <source>233</source>
        <extracomment>Microsoft Excel 2007+ workbooks (*.xlsx)|*.xlsx</extracomment>
        <translation>Microsoft Excel 2007+-Arbeitsmappen (*.xlsx)|*.xlsx</translation>
    </message>
    <message>
        <source>239</source>
        <extracomment>Metafiles (*.emf, *.wmf)|*.emf;*.wmf</extracomment>
        <translation>Metadateien (*.emf, *.wmf)|*.emf;*.wmf</translation>
    </message>
    <message>
        <source>241</source>
        <extracomment>Executable files|*.exe</extracomment>
        <translation>Ausführbare Dateien|*.exe</translation>
    </message>
    <message>
        <source>243</source>
        <extracomment>Dynamic report templates (*.drq)|*.drq</extracomment>
        <translation>Dynamische Berichtsvorlagen (*.drq)|*.drq</translation>
    </message>
    <message>
        <source>244</source>
        <extracomment>Static reports (*.srq)|*.srq</extracomment>
        <translation>Statische Berichte (*.srq)|*.srq</translation>
    </message>
    <message>
        <source>245</source>
        <extracomment>All reports (*.drq, *.srq)|*.drq;*.srq</extracomment>
        <translation>Alle Berichte (*.drq, *.srq)|*.drq;*.srq</translation>
    </message>
    <message>
        <source>247</source>
        <extracomment>GIF images (*.gif)|*.gif</extracomment>
        <translation>GIF-Bilder (*.gif)|*.gif</translation>
    </message>
    <message>
        <source>248</source>
        <extracomment>PNG images (*.png)|*.png</extracomment>
        <translation>PNG-Bilder (*.png)|*.png</translation>
    </message>
    <message>
        <source>319</source>
        <extracomment>About...</extracomment>
        <translation>Über...</translation>
    </message>
    <message>
        <source>331</source>
        <extracomment>Preferences...</extracomment>
        <translation>Einstellungen...</translation>
    </message>
    <message>
        <source>338</source>
        <extracomment>Help</extracomment>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>347</source>
        <extracomment>&amp;Reopen</extracomment>
        <translation>&amp;Zuletzt geöffnet</translation>
    </message>
    <message>
        <source>505</source>
        <extracomment>Select file</extracomment>
        <translation>Datei auswählen</translation>
    </message>
    <message>
        <source>514</source>
        <extracomment>Copy</extracomment>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>531</source>
        <extracomment>Edit</extracomment>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>903</source>
        <extracomment>Opening database...</extracomment>
        <translation>Datenbank wird geöffnet...</translation>
    </message>
    <message>
        <source>912</source>
        <extracomment>Exporting data...</extracomment>
        <translation>Daten werden exportiert...</translation>
    </message>
    <message>
        <source>4007</source>
        <extracomment>Connection string</extracomment>
        <translation>Verbindungszeichenfolge</translation>
    </message>
    <message>
        <source>20001</source>
        <extracomment>Database Login</extracomment>
        <translation>Datenbankanmeldung</translation>
    </message>
    <message>
        <source>20003</source>
        <extracomment>User name:</extracomment>
        <translation>Benutzername:</translation>
    </message>
    <message>
        <source>20004</source>
        <extracomment>Password:</extracomment>
        <translation>Kennwort:</translation>
    </message>
    <message>
        <source>20006</source>
        <extracomment>Confirm password:</extracomment>
        <translation>Kennwort bestätigen:</translation>
    </message>
    <message>
        <source>20007</source>
        <extracomment>Password</extracomment>
        <translation>Kennwort</translation>
    </message>
    <message>
        <source>20008</source>
        <extracomment>Connection string:</extracomment>
        <translation>Verbindungszeichenfolge:</translation>
    </message>
    <message>
        <source>20016</source>
        <extracomment>Password protection</extracomment>
        <translation>Kennwortschutz</translation>
    </message>
    <message>
        <source>20089</source>
        <extracomment>Error</extracomment>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>20282</source>
        <extracomment>Query parameter</extracomment>
        <translation>Abfrageparameter</translation>
    </message>
    <message>
        <source>20283</source>
        <extracomment>&amp;Value:</extracomment>
        <translation>&amp;Wert:</translation>
    </message>
    <message>
        <source>20284</source>
        <extracomment>&amp;Data type:</extracomment>
        <translation>&amp;Datentyp:</translation>
    </message>
    <message>
        <source>20285</source>
        <extracomment>&amp;Null value</extracomment>
        <translation>&amp;Nullwert</translation>
    </message>
    <message>
        <source>20286</source>
        <extracomment>Today</extracomment>
        <translation>Heute</translation>
    </message>
    <message>
        <source>20287</source>
        <extracomment>Yesterday</extracomment>
        <translation>Gestern</translation>
    </message>
    <message>
        <source>20288</source>
        <extracomment>Tomorrow</extracomment>
        <translation>Morgen</translation>
    </message>
    <message>
        <source>20289</source>
        <extracomment>Now</extracomment>
        <translation>Jetzt</translation>
    </message>
    <message>
        <source>20310</source>
        <extracomment>English</extracomment>
        <translation>Englisch</translation>
    </message>
    <message>
        <source>20311</source>
        <extracomment>German</extracomment>
        <translation>Deutsch</translation>
    </message>
    <message>
        <source>20313</source>
        <extracomment>Spanish</extracomment>
        <translation>Spanisch</translation>
    </message>
    <message>
        <source>20315</source>
        <extracomment>French</extracomment>
        <translation>Französisch</translation>
    </message>
    <message>
        <source>20316</source>
        <extracomment>Ukrainian</extracomment>
        <translation>Ukrainisch</translation>
    </message>
    <message>
        <source>20317</source>
        <extracomment>Polish</extracomment>
        <translation>Polnisch</translation>
    </message>
    <message>
        <source>20320</source>
        <extracomment>Language</extracomment>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>20451</source>
        <extracomment>Parameter Request</extracomment>
        <translation>Parameterabfrage</translation>
    </message>
    <message>
        <source>20452</source>
        <extracomment>Location of Tallyra:</extracomment>
        <translation>Speicherort von Tallyra:</translation>
    </message>
    <message>
        <source>20602</source>
        <extracomment>Database drivers</extracomment>
        <translation>Datenbanktreiber</translation>
    </message>
    <message>
        <source>20603</source>
        <extracomment>Select a driver:</extracomment>
        <translation>Treiber auswählen:</translation>
    </message>
    <message>
        <source>20701</source>
        <extracomment>Export options</extracomment>
        <translation>Exportoptionen</translation>
    </message>
    <message>
        <source>20702</source>
        <extracomment>Encoding:</extracomment>
        <translation>Kodierung:</translation>
    </message>
    <message>
        <source>20703</source>
        <extracomment>Field separator</extracomment>
        <translation>Feldtrennzeichen</translation>
    </message>
    <message>
        <source>20704</source>
        <extracomment>Tab</extracomment>
        <translation>Tabulator</translation>
    </message>
    <message>
        <source>20705</source>
        <extracomment>Space</extracomment>
        <translation>Leerzeichen</translation>
    </message>
    <message>
        <source>20706</source>
        <extracomment>Comma</extracomment>
        <translation>Komma</translation>
    </message>
    <message>
        <source>20707</source>
        <extracomment>Semicolon</extracomment>
        <translation>Semikolon</translation>
    </message>
    <message>
        <source>20708</source>
        <extracomment>Another</extracomment>
        <translation>Anderes</translation>
    </message>
    <message>
        <source>20709</source>
        <extracomment>Ignore difference in pixels between table cells</extracomment>
        <translation>Pixelabweichung zwischen Tabellenzellen ignorieren</translation>
    </message>
    <message>
        <source>20710</source>
        <extracomment>horizontally</extracomment>
        <translation>horizontal</translation>
    </message>
    <message>
        <source>20711</source>
        <extracomment>vertically</extracomment>
        <translation>vertikal</translation>
    </message>
    <message>
        <source>20712</source>
        <extracomment>Target image format:</extracomment>
        <translation>Bildformat:</translation>
    </message>
    <message>
        <source>30201</source>
        <extracomment>Preferences</extracomment>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>30220</source>
        <extracomment>(requires Internet connection)</extracomment>
        <translation>(Internetverbindung erforderlich)</translation>
    </message>
    <message>
        <source>30224</source>
        <extracomment>Online Help</extracomment>
        <translation>Online-Hilfe</translation>
    </message>
    <message>
        <source>30225</source>
        <extracomment>Tool Buttons</extracomment>
        <translation>Symbolschaltflächen</translation>
    </message>
    <message>
        <source>30226</source>
        <extracomment>Flat</extracomment>
        <translation>Flach</translation>
    </message>
    <message>
        <source>30227</source>
        <extracomment>Transparent</extracomment>
        <translation>Transparent</translation>
    </message>
    <message>
        <source>30228</source>
        <extracomment>Show hints</extracomment>
        <translation>Hinweise anzeigen</translation>
    </message>
    <message>
        <source>40001</source>
        <extracomment>Description</extracomment>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>40003</source>
        <extracomment>Engine version</extracomment>
        <translation>Engine-Version</translation>
    </message>
    <message>
        <source>40004</source>
        <extracomment>Printer</extracomment>
        <translation>Drucker</translation>
    </message>
    <message>
        <source>40010</source>
        <extracomment>Author</extracomment>
        <translation>Autor</translation>
    </message>
    <message>
        <source>40012</source>
        <extracomment>Document title</extracomment>
        <translation>Dokumenttitel</translation>
    </message>
    <message>
        <source>40013</source>
        <extracomment>Duplex mode</extracomment>
        <translation>Duplexmodus</translation>
    </message>
    <message>
        <source>40014</source>
        <extracomment>Paper source</extracomment>
        <translation>Papierquelle</translation>
    </message>
    <message>
        <source>40015</source>
        <extracomment>Changed by</extracomment>
        <translation>Geändert von</translation>
    </message>
    <message>
        <source>40018</source>
        <extracomment>Report engine version</extracomment>
        <translation>Version der Berichts-Engine</translation>
    </message>
    <message>
        <source>40021</source>
        <extracomment>Report version</extracomment>
        <translation>Berichtsversion</translation>
    </message>
    <message>
        <source>40039</source>
        <extracomment>Orientation</extracomment>
        <translation>Ausrichtung</translation>
    </message>
    <message>
        <source>40041</source>
        <extracomment>Paper size</extracomment>
        <translation>Papierformat</translation>
    </message>
    <message>
        <source>40072</source>
        <extracomment>Default printer</extracomment>
        <translation>Standarddrucker</translation>
    </message>
    <message>
        <source>40079</source>
        <extracomment>Report Properties</extracomment>
        <translation>Berichtseigenschaften</translation>
    </message>
    <message>
        <source>40084</source>
        <extracomment>Portrait</extracomment>
        <translation>Hochformat</translation>
    </message>
    <message>
        <source>40085</source>
        <extracomment>Landscape</extracomment>
        <translation>Querformat</translation>
    </message>
    <message>
        <source>40172</source>
        <extracomment>File name</extracomment>
        <translation>Dateiname</translation>
    </message>
    <message>
        <source>40497</source>
        <extracomment>Find</extracomment>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>40701</source>
        <extracomment>Values of property &apos;On first page&apos; of band %s and its related bands differs</extracomment>
        <translation>Die Werte der Eigenschaft &apos;On first page&apos; des Bandes %s und seiner verwandten Bänder unterscheiden sich</translation>
    </message>
    <message>
        <source>40702</source>
        <extracomment>Group related band(s) visible, but the corresponding grouping expression not assigned</extracomment>
        <translation>Gruppenbezogene Bänder sind sichtbar, aber der zugehörige Gruppierungsausdruck ist nicht gesetzt</translation>
    </message>
    <message>
        <source>40703</source>
        <extracomment>Grouping expression assigned, but grouping features never used in report</extracomment>
        <translation>Gruppierungsausdruck gesetzt, aber Gruppierung im Bericht nie verwendet</translation>
    </message>
    <message>
        <source>40711</source>
        <extracomment>Object &apos;%s&apos; refers to unknown field</extracomment>
        <translation>Objekt &apos;%s&apos; verweist auf ein unbekanntes Feld</translation>
    </message>
    <message>
        <source>40712</source>
        <extracomment>Object &apos;%s&apos;: picture not assigned</extracomment>
        <translation>Objekt &apos;%s&apos;: kein Bild zugewiesen</translation>
    </message>
    <message>
        <source>40713</source>
        <extracomment>Object &apos;%s&apos;: expression not specified</extracomment>
        <translation>Objekt &apos;%s&apos;: kein Ausdruck angegeben</translation>
    </message>
    <message>
        <source>40714</source>
        <extracomment>Object &apos;%s&apos;: text not specified</extracomment>
        <translation>Objekt &apos;%s&apos;: kein Text angegeben</translation>
    </message>
    <message>
        <source>40715</source>
        <extracomment>Object &apos;%s&apos;: file name not specified</extracomment>
        <translation>Objekt &apos;%s&apos;: kein Dateiname angegeben</translation>
    </message>
    <message>
        <source>40716</source>
        <extracomment>Object &apos;%s&apos;: file does not exist</extracomment>
        <translation>Objekt &apos;%s&apos;: Datei existiert nicht</translation>
    </message>
    <message>
        <source>40717</source>
        <extracomment>Function &apos;%s&apos; is not supported</extracomment>
        <translation>Funktion &apos;%s&apos; wird nicht unterstützt</translation>
    </message>
    <message>
        <source>40718</source>
        <extracomment>Function &apos;%s&apos; is obsolete</extracomment>
        <translation>Funktion &apos;%s&apos; ist veraltet</translation>
    </message>
    <message>
        <source>40732</source>
        <extracomment>First Page</extracomment>
        <translation>Erste Seite</translation>
    </message>
    <message>
        <source>40733</source>
        <extracomment>Previous Page</extracomment>
        <translation>Vorherige Seite</translation>
    </message>
    <message>
        <source>40734</source>
        <extracomment>Next Page</extracomment>
        <translation>Nächste Seite</translation>
    </message>
    <message>
        <source>40735</source>
        <extracomment>Last Page</extracomment>
        <translation>Letzte Seite</translation>
    </message>
    <message>
        <source>40736</source>
        <extracomment>Print</extracomment>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>40737</source>
        <extracomment>Export</extracomment>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>40738</source>
        <extracomment>Copy Page to Clipboard</extracomment>
        <translation>Seite in die Zwischenablage kopieren</translation>
    </message>
    <message>
        <source>40740</source>
        <extracomment>Nonprintable Area Borders</extracomment>
        <translation>Ränder des nicht druckbaren Bereichs</translation>
    </message>
    <message>
        <source>40741</source>
        <extracomment>Help</extracomment>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>40742</source>
        <extracomment>Report Warnings</extracomment>
        <translation>Berichtswarnungen</translation>
    </message>
    <message>
        <source>40743</source>
        <extracomment>&amp;Cancel preview</extracomment>
        <translation>Vorschau &amp;abbrechen</translation>
    </message>
    <message>
        <source>40744</source>
        <extracomment>Always show warnings</extracomment>
        <translation>Warnungen immer anzeigen</translation>
    </message>
    <message>
        <source>40745</source>
        <extracomment>Zoom In</extracomment>
        <translation>Vergrößern</translation>
    </message>
    <message>
        <source>40746</source>
        <extracomment>Zoom Out</extracomment>
        <translation>Verkleinern</translation>
    </message>
    <message>
        <source>40747</source>
        <extracomment>Refresh Report</extracomment>
        <translation>Bericht aktualisieren</translation>
    </message>
    <message>
        <source>40751</source>
        <extracomment>Print Report</extracomment>
        <translation>Bericht drucken</translation>
    </message>
    <message>
        <source>40752</source>
        <extracomment>Printer:</extracomment>
        <translation>Drucker:</translation>
    </message>
    <message>
        <source>40753</source>
        <extracomment>Pages</extracomment>
        <translation>Seiten</translation>
    </message>
    <message>
        <source>40754</source>
        <extracomment>&amp;All</extracomment>
        <translation>&amp;Alle</translation>
    </message>
    <message>
        <source>40755</source>
        <extracomment>&amp;Current page</extracomment>
        <translation>Akt&amp;uelle Seite</translation>
    </message>
    <message>
        <source>40756</source>
        <extracomment>&amp;Pages from</extracomment>
        <translation>&amp;Seiten von</translation>
    </message>
    <message>
        <source>40757</source>
        <extracomment>to</extracomment>
        <translation>bis</translation>
    </message>
    <message>
        <source>40758</source>
        <extracomment>Copies</extracomment>
        <translation>Exemplare</translation>
    </message>
    <message>
        <source>40759</source>
        <extracomment>Count</extracomment>
        <translation>Anzahl</translation>
    </message>
    <message>
        <source>40760</source>
        <extracomment>Print mode</extracomment>
        <translation>Druckmodus</translation>
    </message>
    <message>
        <source>40761</source>
        <extracomment>&amp;Stretch printing</extracomment>
        <translation>&amp;Gestreckter Druck</translation>
    </message>
    <message>
        <source>40762</source>
        <extracomment>&amp;Own printer drawing</extracomment>
        <translation>&amp;Eigene Druckerzeichnung</translation>
    </message>
    <message>
        <source>40763</source>
        <extracomment>Zoom</extracomment>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>40764</source>
        <extracomment>Separate pages</extracomment>
        <translation>Getrennte Seiten</translation>
    </message>
    <message>
        <source>40766</source>
        <extracomment>Convert to gray scale</extracomment>
        <translation>In Graustufen umwandeln</translation>
    </message>
    <message>
        <source>40772</source>
        <extracomment>View Current Printer Settings...</extracomment>
        <translation>Aktuelle Druckereinstellungen anzeigen...</translation>
    </message>
    <message>
        <source>40773</source>
        <extracomment>Print from PRN file...</extracomment>
        <translation>Aus PRN-Datei drucken...</translation>
    </message>
    <message>
        <source>40774</source>
        <extracomment>Specify a PRN file, to which report was printed:</extracomment>
        <translation>Geben Sie die PRN-Datei an, in die der Bericht gedruckt wurde:</translation>
    </message>
    <message>
        <source>40775</source>
        <extracomment>Collate</extracomment>
        <translation>Sortieren</translation>
    </message>
    <message>
        <source>40776</source>
        <extracomment>Apply report settings to the new printer</extracomment>
        <translation>Berichtseinstellungen auf den neuen Drucker anwenden</translation>
    </message>
    <message>
        <source>40777</source>
        <extracomment>Open target file after successful exporting</extracomment>
        <translation>Zieldatei nach erfolgreichem Export öffnen</translation>
    </message>
    <message>
        <source>40778</source>
        <extracomment>Layout:</extracomment>
        <translation>Layout:</translation>
    </message>
    <message>
        <source>40779</source>
        <extracomment>Divisions</extracomment>
        <translation>Blöcke</translation>
    </message>
    <message>
        <source>40780</source>
        <extracomment>Table</extracomment>
        <translation>Tabelle</translation>
    </message>
    <message>
        <source>40781</source>
        <extracomment>%d warning(s)</extracomment>
        <translation>%d Warnung(en)</translation>
    </message>
    <message>
        <source>40782</source>
        <extracomment>Page %s of %s</extracomment>
        <translation>Seite %s von %s</translation>
    </message>
    <message>
        <source>40783</source>
        <extracomment>Formatting... (Press Esc to cancel)</extracomment>
        <translation>Formatierung... (Esc zum Abbrechen)</translation>
    </message>
    <message>
        <source>40784</source>
        <extracomment>Printing... (Press Esc to cancel)</extracomment>
        <translation>Drucken... (Esc zum Abbrechen)</translation>
    </message>
    <message>
        <source>40785</source>
        <extracomment>Printing canceled by user</extracomment>
        <translation>Drucken vom Benutzer abgebrochen</translation>
    </message>
    <message>
        <source>40786</source>
        <extracomment>Formatting canceled by user</extracomment>
        <translation>Formatierung vom Benutzer abgebrochen</translation>
    </message>
    <message>
        <source>40791</source>
        <extracomment>Slower, but printed page exactly matches the screen page view</extracomment>
        <translation>Langsamer, aber die gedruckte Seite entspricht genau der Bildschirmansicht</translation>
    </message>
    <message>
        <source>40792</source>
        <extracomment>Faster, but printed text size may differ from the one on the screen</extracomment>
        <translation>Schneller, aber die gedruckte Textgröße kann von der am Bildschirm abweichen</translation>
    </message>
    <message>
        <source>40793</source>
        <extracomment>Enter the number.</extracomment>
        <translation>Geben Sie eine Zahl ein.</translation>
    </message>
    <message>
        <source>40794</source>
        <extracomment>Number is out of limit.</extracomment>
        <translation>Die Zahl liegt außerhalb des Bereichs.</translation>
    </message>
    <message>
        <source>40795</source>
        <extracomment>Second number must be greater than or equal to the first one.</extracomment>
        <translation>Die zweite Zahl muss größer oder gleich der ersten sein.</translation>
    </message>
    <message>
        <source>40796</source>
        <extracomment>No page of the report matches the pages chosen: nothing is printed.</extracomment>
        <translation>Keine Seite des Berichts entspricht der Seitenauswahl: Es wird nichts gedruckt.</translation>
    </message>
    <message>
        <source>40797</source>
        <extracomment>This function is not supported by the printer</extracomment>
        <translation>Diese Funktion wird vom Drucker nicht unterstützt</translation>
    </message>
    <message>
        <source>40798</source>
        <extracomment>Paper size &apos;%s&apos; is not supported by the printer</extracomment>
        <translation>Papierformat &apos;%s&apos; wird vom Drucker nicht unterstützt</translation>
    </message>
    <message>
        <source>40799</source>
        <extracomment>Paper source &apos;%s&apos; is not supported by the printer</extracomment>
        <translation>Papierquelle &apos;%s&apos; wird vom Drucker nicht unterstützt</translation>
    </message>
    <message>
        <source>40800</source>
        <extracomment>Printer was changed</extracomment>
        <translation>Drucker wurde geändert</translation>
    </message>
    <message>
        <source>40801</source>
        <extracomment>This link may open a file or start a program. Do you want to open it?</extracomment>
        <translation>Dieser Link kann eine Datei öffnen oder ein Programm starten. Möchten Sie ihn öffnen?</translation>
    </message>
    <message>
        <source>40802</source>
        <extracomment>The settings could not be saved.</extracomment>
        <translation>Die Einstellungen konnten nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>40803</source>
        <extracomment>The settings file %s is larger than %s bytes: it was not read and is left as it is, and the default settings apply without being saved.</extracomment>
        <translation>Die Einstellungsdatei %s ist größer als %s Bytes: Sie wurde nicht gelesen und bleibt unverändert; es gelten die Standardeinstellungen, ohne gespeichert zu werden.</translation>
    </message>
    <message>
        <source>40804</source>
        <extracomment>The page list &quot;%s&quot; holds no page of the report, which has %s page(s).</extracomment>
        <translation>Die Seitenliste „%s“ enthält keine Seite des Berichts, der %s Seite(n) hat.</translation>
    </message>
    <message>
        <source>40805</source>
        <extracomment>Cannot read the report &quot;%s&quot;.</extracomment>
        <translation>Der Bericht „%s“ kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>40806</source>
        <extracomment>Cannot read the report &quot;%s&quot;: a record of its pages is damaged at offset %s.</extracomment>
        <translation>Der Bericht „%s“ kann nicht gelesen werden: Ein Datensatz seiner Seiten ist bei Offset %s beschädigt.</translation>
    </message>
    <message>
        <source>40807</source>
        <extracomment>Not a file but a folder:</extracomment>
        <translation>Keine Datei, sondern ein Ordner:</translation>
    </message>
    <message>
        <source>40808</source>
        <extracomment>The command line names no report.</extracomment>
        <translation>Die Befehlszeile nennt keinen Bericht.</translation>
    </message>
    <message>
        <source>40809</source>
        <extracomment>The command line names no folder for /printfolder.</extracomment>
        <translation>Die Befehlszeile nennt keinen Ordner für /printfolder.</translation>
    </message>
    <message>
        <source>40810</source>
        <extracomment>The print scheduler &quot;%s&quot; cannot be reached.</extracomment>
        <translation>Der Druckserver „%s“ ist nicht erreichbar.</translation>
    </message>
    <message>
        <source>40811</source>
        <extracomment>The print scheduler &quot;%s&quot; cannot be reached: %s.</extracomment>
        <translation>Der Druckserver „%s“ ist nicht erreichbar: %s.</translation>
    </message>
    <message>
        <source>40812</source>
        <extracomment>The print scheduler &quot;%s&quot; did not answer in %s seconds.</extracomment>
        <translation>Der Druckserver „%s“ hat in %s Sekunden nicht geantwortet.</translation>
    </message>
    <message>
        <source>40813</source>
        <extracomment>The print scheduler &quot;%s&quot; did not answer: %s.</extracomment>
        <translation>Der Druckserver „%s“ hat nicht geantwortet: %s.</translation>
    </message>
    <message>
        <source>40814</source>
        <extracomment>The print scheduler &quot;%s&quot; refused the request: %s.</extracomment>
        <translation>Der Druckserver „%s“ hat die Anfrage abgelehnt: %s.</translation>
    </message>
    <message>
        <source>40815</source>
        <extracomment>The print scheduler &quot;%s&quot; has no print queue.</extracomment>
        <translation>Der Druckserver „%s“ hat keine Druckwarteschlange.</translation>
    </message>
    <message>
        <source>40816</source>
        <extracomment>The run goes on without a printer.</extracomment>
        <translation>Der Lauf wird ohne Drucker fortgesetzt.</translation>
    </message>
    <message>
        <source>40817</source>
        <extracomment>The print job %s on the queue &quot;%s&quot; is left at the print scheduler &quot;%s&quot;: it could not be cancelled.</extracomment>
        <translation>Der Druckauftrag %s in der Warteschlange „%s“ bleibt auf dem Druckserver „%s“ zurück: Er konnte nicht abgebrochen werden.</translation>
    </message>
    <message>
        <source>40818</source>
        <extracomment>The print scheduler &quot;%s&quot; printed the print job %s on the queue &quot;%s&quot;, but its answer to the job&apos;s document was lost.</extracomment>
        <translation>Der Druckserver „%s“ hat den Druckauftrag %s in der Warteschlange „%s“ gedruckt, aber seine Antwort auf das Dokument des Auftrags ging verloren.</translation>
    </message>
    <message>
        <source>40819</source>
        <extracomment>The print scheduler &quot;%s&quot; would not cancel the print job %s on the queue &quot;%s&quot;: it may have printed it.</extracomment>
        <translation>Der Druckserver „%s“ hat den Druckauftrag %s in der Warteschlange „%s“ nicht abgebrochen: Er hat ihn vielleicht gedruckt.</translation>
    </message>
    <message>
        <source>40820</source>
        <extracomment>The print scheduler &quot;%s&quot; lists the print job %s on the queue &quot;%s&quot; as cancelled.</extracomment>
        <translation>Der Druckserver „%s“ führt den Druckauftrag %s in der Warteschlange „%s“ als abgebrochen.</translation>
    </message>
    <message>
        <source>40821</source>
        <extracomment>The print scheduler &quot;%s&quot; lists the print job %s on the queue &quot;%s&quot; as aborted.</extracomment>
        <translation>Der Druckserver „%s“ führt den Druckauftrag %s in der Warteschlange „%s“ als fehlgeschlagen.</translation>
    </message>
    <message>
        <source>40822</source>
        <extracomment>No default printer is set: neither LPDEST, PRINTER, an lpoptions file nor the print scheduler &quot;%s&quot; names one.</extracomment>
        <translation>Es ist kein Standarddrucker festgelegt: Weder LPDEST noch PRINTER, eine lpoptions-Datei oder der Druckserver „%s“ nennt einen.</translation>
    </message>
    <message>
        <source>40823</source>
        <extracomment>The default printer &quot;%s&quot; that %s names is no print queue of the print scheduler &quot;%s&quot;.</extracomment>
        <translation>Der Standarddrucker „%s“, den %s nennt, ist keine Druckwarteschlange des Druckservers „%s“.</translation>
    </message>
    <message>
        <source>40830</source>
        <extracomment>The current folder was removed.</extracomment>
        <translation>Der aktuelle Ordner wurde entfernt.</translation>
    </message>
    <message>
        <source>40831</source>
        <extracomment>Not a regular file:</extracomment>
        <translation>Keine reguläre Datei:</translation>
    </message>
    <message>
        <source>40832</source>
        <extracomment>The action file %s is larger than %s bytes.</extracomment>
        <translation>Die Aktionsdatei %s ist größer als %s Bytes.</translation>
    </message>
    <message>
        <source>40850</source>
        <extracomment>File %s is not a text file.</extracomment>
        <translation>Die Datei %s ist keine Textdatei.</translation>
    </message>
    <message>
        <source>40851</source>
        <extracomment>Cancelled: the report was not formatted.</extracomment>
        <translation>Abgebrochen: Der Bericht wurde nicht formatiert.</translation>
    </message>
    <message>
        <source>40852</source>
        <extracomment>Cancelled: the report was not printed.</extracomment>
        <translation>Abgebrochen: Der Bericht wurde nicht gedruckt.</translation>
    </message>
    <message>
        <source>40853</source>
        <extracomment>Cancelled: &quot;%s&quot; was not written.</extracomment>
        <translation>Abgebrochen: „%s“ wurde nicht geschrieben.</translation>
    </message>
    <message>
        <source>40854</source>
        <extracomment>Cancelled: the report was not printed and &quot;%s&quot; was not written.</extracomment>
        <translation>Abgebrochen: Der Bericht wurde nicht gedruckt, und „%s“ wurde nicht geschrieben.</translation>
    </message>
    <message>
        <source>40855</source>
        <extracomment>The report was not formatted.</extracomment>
        <translation>Der Bericht wurde nicht formatiert.</translation>
    </message>
    <message>
        <source>40856</source>
        <extracomment>Fi&amp;nd what:</extracomment>
        <translation>Su&amp;chen nach:</translation>
    </message>
    <message>
        <source>40857</source>
        <extracomment>Match &amp;whole word only</extracomment>
        <translation>Nur &amp;ganzes Wort</translation>
    </message>
    <message>
        <source>40858</source>
        <extracomment>Match &amp;case</extracomment>
        <translation>Groß-/Klein&amp;schreibung beachten</translation>
    </message>
    <message>
        <source>40859</source>
        <extracomment>&amp;Find Next</extracomment>
        <translation>&amp;Weitersuchen</translation>
    </message>
    <message>
        <source>41001</source>
        <extracomment>Static report (SRQ)</extracomment>
        <translation>Statischer Bericht (SRQ)</translation>
    </message>
    <message>
        <source>41002</source>
        <extracomment>PDF</extracomment>
        <translation>PDF</translation>
    </message>
    <message>
        <source>41003</source>
        <extracomment>XLSX</extracomment>
        <translation>XLSX</translation>
    </message>
    <message>
        <source>41004</source>
        <extracomment>HTML</extracomment>
        <translation>HTML</translation>
    </message>
    <message>
        <source>41005</source>
        <extracomment>XLS</extracomment>
        <translation>XLS</translation>
    </message>
    <message>
        <source>41006</source>
        <extracomment>Text</extracomment>
        <translation>Text</translation>
    </message>
    <message>
        <source>41011</source>
        <extracomment>Bitmap</extracomment>
        <translation>Bitmap</translation>
    </message>
    <message>
        <source>41012</source>
        <extracomment>PNG</extracomment>
        <translation>PNG</translation>
    </message>
    <message>
        <source>41013</source>
        <extracomment>JPEG</extracomment>
        <translation>JPEG</translation>
    </message>
    <message>
        <source>41014</source>
        <extracomment>GIF</extracomment>
        <translation>GIF</translation>
    </message>
    <message>
        <source>41015</source>
        <extracomment>Metafile</extracomment>
        <translation>Metadatei</translation>
    </message>
    <message>
        <source>41501</source>
        <extracomment>Refresh Report</extracomment>
        <translation>Bericht aktualisieren</translation>
    </message>
    <message>
        <source>41502</source>
        <extracomment>Refresh Report by Timer...</extracomment>
        <translation>Bericht per Timer aktualisieren...</translation>
    </message>
    <message>
        <source>41503</source>
        <extracomment>Stop Refreshing</extracomment>
        <translation>Aktualisierung beenden</translation>
    </message>
    <message>
        <source>42001</source>
        <extracomment>Timer Interval</extracomment>
        <translation>Timer-Intervall</translation>
    </message>
    <message>
        <source>42002</source>
        <extracomment>Timer interval in seconds:</extracomment>
        <translation>Timer-Intervall in Sekunden:</translation>
    </message>
    <message>
        <source>50000</source>
        <extracomment>6.4.2.1</extracomment>
        <translation>6.4.2.1</translation>
    </message>
    <message>
        <source>50001</source>
        <extracomment>Language pack %s is obsolete.</extracomment>
        <translation>Das Sprachpaket %s ist veraltet.</translation>
    </message>
    <message>
        <source>50002</source>
        <extracomment>You might need to reinstall the app.</extracomment>
        <translation>Möglicherweise müssen Sie die Anwendung neu installieren.</translation>
    </message>
</context>
</TS>
