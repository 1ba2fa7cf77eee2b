<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>tlyview</name>
    <message>
        <source>1</source>
        <extracomment>Cancel</extracomment>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>2</source>
        <extracomment>&amp;Help</extracomment>
        <translation>&amp;Pomoc</translation>
    </message>
    <message>
        <source>5</source>
        <extracomment>&amp;Yes</extracomment>
        <translation>&amp;Tak</translation>
    </message>
    <message>
        <source>6</source>
        <extracomment>&amp;No</extracomment>
        <translation>&amp;Nie</translation>
    </message>
    <message>
        <source>7</source>
        <extracomment>&amp;Close</extracomment>
        <translation>&amp;Zamknij</translation>
    </message>
    <message>
        <source>8</source>
        <extracomment>&amp;Ignore</extracomment>
        <translation>&amp;Ignoruj</translation>
    </message>
    <message>
        <source>18</source>
        <extracomment>&amp;Open</extracomment>
        <translation>&amp;Otwórz</translation>
    </message>
    <message>
        <source>22</source>
        <extracomment>Message:</extracomment>
        <translation>Komunikat:</translation>
    </message>
    <message>
        <source>26</source>
        <extracomment>Invalid command line parameters.</extracomment>
        <translation>Nieprawidłowe parametry wiersza poleceń.</translation>
    </message>
    <message>
        <source>27</source>
        <extracomment>Cannot write the file.</extracomment>
        <translation>Nie można zapisać pliku.</translation>
    </message>
    <message>
        <source>28</source>
        <extracomment>File does not exist:</extracomment>
        <translation>Plik nie istnieje:</translation>
    </message>
    <message>
        <source>29</source>
        <extracomment>No such file or folder:</extracomment>
        <translation>Nie ma takiego pliku ani folderu:</translation>
    </message>
    <message>
        <source>31</source>
        <extracomment>Database opening error.</extracomment>
        <translation>Błąd otwierania bazy danych.</translation>
    </message>
    <message>
        <source>43</source>
        <extracomment>%s software not found.</extracomment>
        <translation>Nie znaleziono oprogramowania %s.</translation>
    </message>
    <message>
        <source>58</source>
        <extracomment>Changing printer or its properties will cause the report reformatting. Continue?</extracomment>
        <translation>Zmiana drukarki lub jej właściwości spowoduje ponowne sformatowanie raportu. Kontynuować?</translation>
    </message>
    <message>
        <source>59</source>
        <extracomment>Printer %s not found.</extracomment>
        <translation>Nie znaleziono drukarki %s.</translation>
    </message>
    <message>
        <source>60</source>
        <extracomment>Select the printer from the list:</extracomment>
        <translation>Wybierz drukarkę z listy:</translation>
    </message>
    <message>
        <source>78</source>
        <extracomment>There is no printer currently selected.</extracomment>
        <translation>Nie wybrano żadnej drukarki.</translation>
    </message>
    <message>
        <source>79</source>
        <extracomment>Passwords are not identical.</extracomment>
        <translation>Hasła nie są identyczne.</translation>
    </message>
    <message>
        <source>82</source>
        <extracomment>Incorrect data.</extracomment>
        <translation>Nieprawidłowe dane.</translation>
    </message>
    <message>
        <source>93</source>
        <extracomment>File %s does not exist.</extracomment>
        <translation>Plik %s nie istnieje.</translation>
    </message>
    <message>
        <source>98</source>
        <extracomment>Invalid parameter.</extracomment>
        <translation>Nieprawidłowy parametr.</translation>
    </message>
    <message>
        <source>100</source>
        <extracomment>Data type required.</extracomment>
        <translation>Wymagany typ danych.</translation>
    </message>
    <message>
        <source>114</source>
        <extracomment>Value required.</extracomment>
        <translation>Wymagana wartość.</translation>
    </message>
    <message>
        <source>118</source>
        <extracomment>Consider using Tallyra Viewer %s-bit.</extracomment>
        <translation>Rozważ użycie Tallyra Viewer %s-bit.</translation>
    </message>
    <message>
        <source>119</source>
        <extracomment>Please check the connection string:</extracomment>
        <translation>Sprawdź ciąg połączenia:</translation>
    </message>
    <message>
        <source>143</source>
        <extracomment>Database:</extracomment>
        <translation>Baza danych:</translation>
    </message>
    <message>
        <source>148</source>
        <extracomment>Please check your user name and password.</extracomment>
        <translation>Sprawdź nazwę użytkownika i hasło.</translation>
    </message>
    <message>
        <source>149</source>
        <extracomment>An unknown error occurred.</extracomment>
        <translation>Wystąpił nieznany błąd.</translation>
    </message>
    <message>
        <source>155</source>
        <extracomment>Unknown database: %s</extracomment>
        <translation>Nieznana baza danych: %s</translation>
    </message>
    <message>
        <source>156</source>
        <extracomment>Unknown data format.</extracomment>
        <translation>Nieznany format danych.</translation>
    </message>
    <message>
        <source>157</source>
        <extracomment>Warning:</extracomment>
        <translation>Ostrzeżenie:</translation>
    </message>
    <message>
        <source>161</source>
        <extracomment>Use Ctrl + mouse wheel to zoom in/out</extracomment>
        <translation>Ctrl + kółko myszy, aby powiększyć/pomniejszyć</translation>
    </message>
    <message>
        <source>171</source>
        <extracomment>Incorrect password.</extracomment>
        <translation>Nieprawidłowe hasło.</translation>
    </message>
    <message>
        <source>179</source>
        <extracomment>Invalid variable name: &apos;%s&apos;.</extracomment>
        <translation>Nieprawidłowa nazwa zmiennej: &apos;%s&apos;.</translation>
    </message>
    <message>
        <source>180</source>
        <extracomment>Macro values list does not match the macro names list.</extracomment>
        <translation>Lista wartości makr nie odpowiada liście nazw makr.</translation>
    </message>
    <message>
        <source>181</source>
        <extracomment>Parameter values list does not match the parameter names list.</extracomment>
        <translation>Lista wartości parametrów nie odpowiada liście nazw parametrów.</translation>
    </message>
    <message>
        <source>182</source>
        <extracomment>Parameter types list does not match the parameter names list.</extracomment>
        <translation>Lista typów parametrów nie odpowiada liście nazw parametrów.</translation>
    </message>
    <message>
        <source>183</source>
        <extracomment>Variable values list does not match the variable names list.</extracomment>
        <translation>Lista wartości zmiennych nie odpowiada liście nazw zmiennych.</translation>
    </message>
    <message>
        <source>192</source>
        <extracomment>N&amp;ever ask me again</extracomment>
        <translation>Nigdy więc&amp;ej nie pytaj</translation>
    </message>
    <message>
        <source>193</source>
        <extracomment>You can revert this option through Options | Environment... | Confirmations</extracomment>
        <translation>Tę opcję można przywrócić w Options | Environment... | Confirmations</translation>
    </message>
    <message>
        <source>194</source>
        <extracomment>Help file &apos;%s&apos; does not exist.</extracomment>
        <translation>Plik pomocy &apos;%s&apos; nie istnieje.</translation>
    </message>
    <message>
        <source>195</source>
        <extracomment>Help file &apos;%s&apos; is out of date.</extracomment>
        <translation>Plik pomocy &apos;%s&apos; jest nieaktualny.</translation>
    </message>
    <message>
        <source>196</source>
        <extracomment>You can either download help file from the program website or use online help. In the latter case, internet connection is required.</extracomment>
        <translation>Możesz pobrać plik pomocy ze strony programu lub użyć pomocy online. W drugim przypadku wymagane jest połączenie z Internetem.</translation>
    </message>
    <message>
        <source>197</source>
        <extracomment>Do you wish to use the online help?</extracomment>
        <translation>Czy chcesz użyć pomocy online?</translation>
    </message>
    <message>
        <source>204</source>
        <extracomment>All files (*.*)|*.*</extracomment>
        <translation>Wszystkie pliki (*.*)|*.*</translation>
    </message>
    <message>
        <source>205</source>
        <extracomment>Select a file</extracomment>
        <translation>Wybierz plik</translation>
    </message>
    <message>
        <source>207</source>
        <extracomment>Text files (*.txt)|*.txt</extracomment>
        <translation>Pliki tekstowe (*.txt)|*.txt</translation>
    </message>
    <message>
        <source>215</source>
        <extracomment>Save Picture</extracomment>
        <translation>Zapisz obraz</translation>
    </message>
    <message>
        <source>218</source>
        <extracomment>PDF documents (*.pdf)|*.pdf</extracomment>
        <translation>Dokumenty PDF (*.pdf)|*.pdf</translation>
    </message>
    <message>
        <source>220</source>
        <extracomment>Bitmap images (*.bmp)|*.bmp</extracomment>
        <translation>Obrazy bitmapowe (*.bmp)|*.bmp</translation>
    </message>
    <message>
        <source>221</source>
        <extracomment>JPEG images (*.jpg, *.jpeg)|*.jpg;*.jpeg</extracomment>
        <translation>Obrazy JPEG (*.jpg, *.jpeg)|*.jpg;*.jpeg</translation>
    </message>
    <message>
        <source>223</source>
        <extracomment>Export report to file</extracomment>
        <translation>Eksportuj raport do pliku</translation>
    </message>
    <message>
        <source>224</source>
        <extracomment>HTML documents (*.html, *.htm)|*.html;*.htm</extracomment>
        <translation>Dokumenty HTML (*.html, *.htm)|*.html;*.htm</translation>
    </message>
    <message>
        <source>231</source>
        <extracomment>Microsoft Excel workbooks (*.xls, *.xlsx, *.xlsm, *.xlsb)|*.xls;*.xlsx;*.xlsm;*.xlsb</extracomment>
        <translation>Skoroszyty Microsoft Excel (*.xls, *.xlsx, *.xlsm, *.xlsb)|*.xls;*.xlsx;*.xlsm;*.xlsb</translation>
    </message>
    <message>
        <source>233</source>
        <extracomment>Microsoft Excel 2007+ workbooks (*.xlsx)|*.xlsx</extracomment>
        <translation>Skoroszyty Microsoft Excel 2007+ (*.xlsx)|*.xlsx</translation>
    </message>
    <message>
        <source>239</source>
        <extracomment>Metafiles (*.emf, *.wmf)|*.emf;*.wmf</extracomment>
        <translation>Metapliki (*.emf, *.wmf)|*.emf;*.wmf</translation>
    </message>
    <message>
        <source>241</source>
        <extracomment>Executable files|*.exe</extracomment>
        <translation>Pliki wykonywalne|*.exe</translation>
    </message>
    <message>
        <source>243</source>
        <extracomment>Dynamic report templates (*.drq)|*.drq</extracomment>
        <translation>Dynamiczne szablony raportów (*.drq)|*.drq</translation>
    </message>
    <message>
        <source>244</source>
        <extracomment>Static reports (*.srq)|*.srq</extracomment>
        <translation>Raporty statyczne (*.srq)|*.srq</translation>
    </message>
    <message>
        <source>245</source>
        <extracomment>All reports (*.drq, *.srq)|*.drq;*.srq</extracomment>
        <translation>Wszystkie raporty (*.drq, *.srq)|*.drq;*.srq</translation>
    </message>
    <message>
        <source>247</source>
        <extracomment>GIF images (*.gif)|*.gif</extracomment>
        <translation>Obrazy GIF (*.gif)|*.gif</translation>
    </message>
    <message>
        <source>248</source>
        <extracomment>PNG images (*.png)|*.png</extracomment>
        <translation>Obrazy PNG (*.png)|*.png</translation>
    </message>
    <message>
        <source>319</source>
        <extracomment>About...</extracomment>
        <translation>O programie...</translation>
    </message>
    <message>
        <source>331</source>
        <extracomment>Preferences...</extracomment>
        <translation>Preferencje...</translation>
    </message>
    <message>
        <source>338</source>
        <extracomment>Help</extracomment>
        <translation>Pomoc</translation>
    </message>
    <message>
        <source>347</source>
        <extracomment>&amp;Reopen</extracomment>
        <translation>&amp;Ostatnie</translation>
    </message>
    <message>
        <source>505</source>
        <extracomment>Select file</extracomment>
        <translation>Wybierz plik</translation>
    </message>
    <message>
        <source>514</source>
        <extracomment>Copy</extracomment>
        <translation>Kopiuj</translation>
    </message>
    <message>
        <source>531</source>
        <extracomment>Edit</extracomment>
        <translation>Edytuj</translation>
    </message>
    <message>
        <source>903</source>
        <extracomment>Opening database...</extracomment>
        <translation>Otwieranie bazy danych...</translation>
    </message>
    <message>
        <source>912</source>
        <extracomment>Exporting data...</extracomment>
        <translation>Eksportowanie danych...</translation>
    </message>
    <message>
        <source>4007</source>
        <extracomment>Connection string</extracomment>
        <translation>Ciąg połączenia</translation>
    </message>
    <message>
        <source>20001</source>
        <extracomment>Database Login</extracomment>
        <translation>Logowanie do bazy danych</translation>
    </message>
    <message>
        <source>20003</source>
        <extracomment>User name:</extracomment>
        <translation>Nazwa użytkownika:</translation>
    </message>
    <message>
        <source>20004</source>
        <extracomment>Password:</extracomment>
        <translation>Hasło:</translation>
    </message>
    <message>
        <source>20006</source>
        <extracomment>Confirm password:</extracomment>
        <translation>Potwierdź hasło:</translation>
    </message>
    <message>
        <source>20007</source>
        <extracomment>Password</extracomment>
        <translation>Hasło</translation>
    </message>
    <message>
        <source>20008</source>
        <extracomment>Connection string:</extracomment>
        <translation>Ciąg połączenia:</translation>
    </message>
    <message>
        <source>20016</source>
        <extracomment>Password protection</extracomment>
        <translation>Ochrona hasłem</translation>
    </message>
    <message>
        <source>20089</source>
        <extracomment>Error</extracomment>
        <translation>Błąd</translation>
    </message>
    <message>
        <source>20282</source>
        <extracomment>Query parameter</extracomment>
        <translation>Parametr zapytania</translation>
    </message>
    <message>
        <source>20283</source>
        <extracomment>&amp;Value:</extracomment>
        <translation>&amp;Wartość:</translation>
    </message>
    <message>
        <source>20284</source>
        <extracomment>&amp;Data type:</extracomment>
        <translation>&amp;Typ danych:</translation>
    </message>
    <message>
        <source>20285</source>
        <extracomment>&amp;Null value</extracomment>
        <translation>Wartość &amp;null</translation>
    </message>
    <message>
        <source>20286</source>
        <extracomment>Today</extracomment>
        <translation>Dzisiaj</translation>
    </message>
    <message>
        <source>20287</source>
        <extracomment>Yesterday</extracomment>
        <translation>Wczoraj</translation>
    </message>
    <message>
        <source>20288</source>
        <extracomment>Tomorrow</extracomment>
        <translation>Jutro</translation>
    </message>
    <message>
        <source>20289</source>
        <extracomment>Now</extracomment>
        <translation>Teraz</translation>
    </message>
    <message>
        <source>20310</source>
        <extracomment>English</extracomment>
        <translation>Angielski</translation>
    </message>
    <message>
        <source>20311</source>
        <extracomment>German</extracomment>
        <translation>Niemiecki</translation>
    </message>
    <message>
        <source>20313</source>
        <extracomment>Spanish</extracomment>
        <translation>Hiszpański</translation>
    </message>
    <message>
        <source>20315</source>
        <extracomment>French</extracomment>
        <translation>Francuski</translation>
    </message>
    <message>
        <source>20316</source>
        <extracomment>Ukrainian</extracomment>
        <translation>Ukraiński</translation>
    </message>
    <message>
        <source>20317</source>
        <extracomment>Polish</extracomment>
        <translation>Polski</translation>
    </message>
    <message>
        <source>20320</source>
        <extracomment>Language</extracomment>
        <translation>Język</translation>
    </message>
    <message>
        <source>20451</source>
        <extracomment>Parameter Request</extracomment>
        <translation>Żądanie parametru</translation>
    </message>
    <message>
        <source>20452</source>
        <extracomment>Location of Tallyra:</extracomment>
        <translation>Lokalizacja Tallyra:</translation>
    </message>
    <message>
        <source>20602</source>
        <extracomment>Database drivers</extracomment>
        <translation>Sterowniki baz danych</translation>
    </message>
    <message>
        <source>20603</source>
        <extracomment>Select a driver:</extracomment>
        <translation>Wybierz sterownik:</translation>
    </message>
    <message>
        <source>20701</source>
        <extracomment>Export options</extracomment>
        <translation>Opcje eksportu</translation>
    </message>
    <message>
        <source>20702</source>
        <extracomment>Encoding:</extracomment>
        <translation>Kodowanie:</translation>
    </message>
    <message>
        <source>20703</source>
        <extracomment>Field separator</extracomment>
        <translation>Separator pól</translation>
    </message>
    <message>
        <source>20704</source>
        <extracomment>Tab</extracomment>
        <translation>Tabulator</translation>
    </message>
    <message>
        <source>20705</source>
        <extracomment>Space</extracomment>
        <translation>Spacja</translation>
    </message>
    <message>
        <source>20706</source>
        <extracomment>Comma</extracomment>
        <translation>Przecinek</translation>
    </message>
    <message>
        <source>20707</source>
        <extracomment>Semicolon</extracomment>
        <translation>Średnik</translation>
    </message>
    <message>
        <source>20708</source>
        <extracomment>Another</extracomment>
        <translation>Inny</translation>
    </message>
    <message>
        <source>20709</source>
        <extracomment>Ignore difference in pixels between table cells</extracomment>
        <translation>Ignoruj różnicę w pikselach między komórkami tabeli</translation>
    </message>
    <message>
        <source>20710</source>
        <extracomment>horizontally</extracomment>
        <translation>w poziomie</translation>
    </message>
    <message>
        <source>20711</source>
        <extracomment>vertically</extracomment>
        <translation>w pionie</translation>
    </message>
    <message>
        <source>20712</source>
        <extracomment>Target image format:</extracomment>
        <translation>Format obrazów:</translation>
    </message>
    <message>
        <source>30201</source>
        <extracomment>Preferences</extracomment>
        <translation>Preferencje</translation>
    </message>
    <message>
        <source>30220</source>
        <extracomment>(requires Internet connection)</extracomment>
        <translation>(wymaga połączenia z Internetem)</translation>
    </message>
    <message>
        <source>30224</source>
        <extracomment>Online Help</extracomment>
        <translation>Pomoc online</translation>
    </message>
    <message>
        <source>30225</source>
        <extracomment>Tool Buttons</extracomment>
        <translation>Przyciski narzędzi</translation>
    </message>
    <message>
        <source>30226</source>
        <extracomment>Flat</extracomment>
        <translation>Płaskie</translation>
    </message>
    <message>
        <source>30227</source>
        <extracomment>Transparent</extracomment>
        <translation>Przezroczyste</translation>
    </message>
    <message>
        <source>30228</source>
        <extracomment>Show hints</extracomment>
        <translation>Pokazuj podpowiedzi</translation>
    </message>
    <message>
        <source>40001</source>
        <extracomment>Description</extracomment>
        <translation>Opis</translation>
    </message>
    <message>
        <source>40003</source>
        <extracomment>Engine version</extracomment>
        <translation>Wersja silnika</translation>
    </message>
    <message>
        <source>40004</source>
        <extracomment>Printer</extracomment>
        <translation>Drukarka</translation>
    </message>
    <message>
        <source>40010</source>
        <extracomment>Author</extracomment>
        <translation>Autor</translation>
    </message>
    <message>
        <source>40012</source>
        <extracomment>Document title</extracomment>
        <translation>Tytuł dokumentu</translation>
    </message>
    <message>
        <source>40013</source>
        <extracomment>Duplex mode</extracomment>
        <translation>Tryb dupleksu</translation>
    </message>
    <message>
        <source>40014</source>
        <extracomment>Paper source</extracomment>
        <translation>Źródło papieru</translation>
    </message>
    <message>
        <source>40015</source>
        <extracomment>Changed by</extracomment>
        <translation>Zmienione przez</translation>
    </message>
    <message>
        <source>40018</source>
        <extracomment>Report engine version</extracomment>
        <translation>Wersja silnika raportów</translation>
    </message>
    <message>
        <source>40021</source>
        <extracomment>Report version</extracomment>
        <translation>Wersja raportu</translation>
    </message>
    <message>
        <source>40039</source>
        <extracomment>Orientation</extracomment>
        <translation>Orientacja</translation>
    </message>
    <message>
        <source>40041</source>
        <extracomment>Paper size</extracomment>
        <translation>Rozmiar papieru</translation>
    </message>
    <message>
        <source>40072</source>
        <extracomment>Default printer</extracomment>
        <translation>Drukarka domyślna</translation>
    </message>
    <message>
        <source>40079</source>
        <extracomment>Report Properties</extracomment>
        <translation>Właściwości raportu</translation>
    </message>
    <message>
        <source>40084</source>
        <extracomment>Portrait</extracomment>
        <translation>Pionowa</translation>
    </message>
    <message>
        <source>40085</source>
        <extracomment>Landscape</extracomment>
        <translation>Pozioma</translation>
    </message>
    <message>
        <source>40172</source>
        <extracomment>File name</extracomment>
        <translation>Nazwa pliku</translation>
    </message>
    <message>
        <source>40497</source>
        <extracomment>Find</extracomment>
        <translation>Znajdź</translation>
    </message>
    <message>
        <source>40701</source>
        <extracomment>Values of property &apos;On first page&apos; of band %s and its related bands differs</extracomment>
        <translation>Wartości właściwości &apos;On first page&apos; pasma %s i pasm powiązanych różnią się</translation>
    </message>
    <message>
        <source>40702</source>
        <extracomment>Group related band(s) visible, but the corresponding grouping expression not assigned</extracomment>
        <translation>Pasma grupowania są widoczne, ale nie przypisano odpowiedniego wyrażenia grupowania</translation>
    </message>
    <message>
        <source>40703</source>
        <extracomment>Grouping expression assigned, but grouping features never used in report</extracomment>
        <translation>Przypisano wyrażenie grupowania, ale grupowanie nie jest używane w raporcie</translation>
    </message>
    <message>
        <source>40711</source>
        <extracomment>Object &apos;%s&apos; refers to unknown field</extracomment>
        <translation>Obiekt &apos;%s&apos; odwołuje się do nieznanego pola</translation>
    </message>
    <message>
        <source>40712</source>
        <extracomment>Object &apos;%s&apos;: picture not assigned</extracomment>
        <translation>Obiekt &apos;%s&apos;: nie przypisano obrazu</translation>
    </message>
    <message>
        <source>40713</source>
        <extracomment>Object &apos;%s&apos;: expression not specified</extracomment>
        <translation>Obiekt &apos;%s&apos;: nie podano wyrażenia</translation>
    </message>
    <message>
        <source>40714</source>
        <extracomment>Object &apos;%s&apos;: text not specified</extracomment>
        <translation>Obiekt &apos;%s&apos;: nie podano tekstu</translation>
    </message>
    <message>
        <source>40715</source>
        <extracomment>Object &apos;%s&apos;: file name not specified</extracomment>
        <translation>Obiekt &apos;%s&apos;: nie podano nazwy pliku</translation>
    </message>
    <message>
        <source>40716</source>
        <extracomment>Object &apos;%s&apos;: file does not exist</extracomment>
        <translation>Obiekt &apos;%s&apos;: plik nie istnieje</translation>
    </message>
    <message>
        <source>40717</source>
        <extracomment>Function &apos;%s&apos; is not supported</extracomment>
        <translation>Funkcja &apos;%s&apos; nie jest obsługiwana</translation>
    </message>
    <message>
        <source>40718</source>
        <extracomment>Function &apos;%s&apos; is obsolete</extracomment>
        <translation>Funkcja &apos;%s&apos; jest przestarzała</translation>
    </message>
    <message>
        <source>40732</source>
        <extracomment>First Page</extracomment>
        <translation>Pierwsza strona</translation>
    </message>
    <message>
        <source>40733</source>
        <extracomment>Previous Page</extracomment>
        <translation>Poprzednia strona</translation>
    </message>
    <message>
        <source>40734</source>
        <extracomment>Next Page</extracomment>
        <translation>Następna strona</translation>
    </message>
    <message>
        <source>40735</source>
        <extracomment>Last Page</extracomment>
        <translation>Ostatnia strona</translation>
    </message>
    <message>
        <source>40736</source>
        <extracomment>Print</extracomment>
        <translation>Drukuj</translation>
    </message>
    <message>
        <source>40737</source>
        <extracomment>Export</extracomment>
        <translation>Eksportuj</translation>
    </message>
    <message>
        <source>40738</source>
        <extracomment>Copy Page to Clipboard</extracomment>
        <translation>Kopiuj stronę do schowka</translation>
    </message>
    <message>
        <source>40740</source>
        <extracomment>Nonprintable Area Borders</extracomment>
        <translation>Granice obszaru niedrukowalnego</translation>
    </message>
    <message>
        <source>40741</source>
        <extracomment>Help</extracomment>
        <translation>Pomoc</translation>
    </message>
    <message>
        <source>40742</source>
        <extracomment>Report Warnings</extracomment>
        <translation>Ostrzeżenia raportu</translation>
    </message>
    <message>
        <source>40743</source>
        <extracomment>&amp;Cancel preview</extracomment>
        <translation>&amp;Anuluj podgląd</translation>
    </message>
    <message>
        <source>40744</source>
        <extracomment>Always show warnings</extracomment>
        <translation>Zawsze pokazuj ostrzeżenia</translation>
    </message>
    <message>
        <source>40745</source>
        <extracomment>Zoom In</extracomment>
        <translation>Powiększ</translation>
    </message>
    <message>
        <source>40746</source>
        <extracomment>Zoom Out</extracomment>
        <translation>Pomniejsz</translation>
    </message>
    <message>
        <source>40747</source>
        <extracomment>Refresh Report</extracomment>
        <translation>Odśwież raport</translation>
    </message>
    <message>
        <source>40751</source>
        <extracomment>Print Report</extracomment>
        <translation>Drukuj raport</translation>
    </message>
    <message>
        <source>40752</source>
        <extracomment>Printer:</extracomment>
        <translation>Drukarka:</translation>
    </message>
    <message>
        <source>40753</source>
        <extracomment>Pages</extracomment>
        <translation>Strony</translation>
    </message>
    <message>
        <source>40754</source>
        <extracomment>&amp;All</extracomment>
        <translation>&amp;Wszystkie</translation>
    </message>
    <message>
        <source>40755</source>
        <extracomment>&amp;Current page</extracomment>
        <translation>&amp;Bieżąca strona</translation>
    </message>
    <message>
        <source>40756</source>
        <extracomment>&amp;Pages from</extracomment>
        <translation>&amp;Strony od</translation>
    </message>
    <message>
        <source>40757</source>
        <extracomment>to</extracomment>
        <translation>do</translation>
    </message>
    <message>
        <source>40758</source>
        <extracomment>Copies</extracomment>
        <translation>Kopie</translation>
    </message>
    <message>
        <source>40759</source>
        <extracomment>Count</extracomment>
        <translation>Liczba</translation>
    </message>
    <message>
        <source>40760</source>
        <extracomment>Print mode</extracomment>
        <translation>Tryb drukowania</translation>
    </message>
    <message>
        <source>40761</source>
        <extracomment>&amp;Stretch printing</extracomment>
        <translation>Drukowanie z &amp;rozciąganiem</translation>
    </message>
    <message>
        <source>40762</source>
        <extracomment>&amp;Own printer drawing</extracomment>
        <translation>&amp;Własne rysowanie drukarki</translation>
    </message>
    <message>
        <source>40763</source>
        <extracomment>Zoom</extracomment>
        <translation>Powiększenie</translation>
    </message>
    <message>
        <source>40764</source>
        <extracomment>Separate pages</extracomment>
        <translation>Oddzielne strony</translation>
    </message>
    <message>
        <source>40766</source>
        <extracomment>Convert to gray scale</extracomment>
        <translation>Konwertuj do skali szarości</translation>
    </message>
    <message>
        <source>40772</source>
        <extracomment>View Current Printer Settings...</extracomment>
        <translation>Pokaż bieżące ustawienia drukarki...</translation>
    </message>
    <message>
        <source>40773</source>
        <extracomment>Print from PRN file...</extracomment>
        <translation>Drukuj z pliku PRN...</translation>
    </message>
    <message>
        <source>40774</source>
        <extracomment>Specify a PRN file, to which report was printed:</extracomment>
        <translation>Wskaż plik PRN, do którego wydrukowano raport:</translation>
    </message>
    <message>
        <source>40775</source>
        <extracomment>Collate</extracomment>
        <translation>Sortuj kopie</translation>
    </message>
    <message>
        <source>40776</source>
        <extracomment>Apply report settings to the new printer</extracomment>
        <translation>Zastosuj ustawienia raportu do nowej drukarki</translation>
    </message>
    <message>
        <source>40777</source>
        <extracomment>Open target file after successful exporting</extracomment>
        <translation>Otwórz plik docelowy po udanym eksporcie</translation>
    </message>
    <message>
        <source>40778</source>
        <extracomment>Layout:</extracomment>
        <translation>Układ:</translation>
    </message>
    <message>
        <source>40779</source>
        <extracomment>Divisions</extracomment>
        <translation>Bloki</translation>
    </message>
    <message>
        <source>40780</source>
        <extracomment>Table</extracomment>
        <translation>Tabela</translation>
    </message>
    <message>
        <source>40781</source>
        <extracomment>%d warning(s)</extracomment>
        <translation>Ostrzeżenia: %d</translation>
    </message>
    <message>
        <source>40782</source>
        <extracomment>Page %s of %s</extracomment>
        <translation>Strona %s z %s</translation>
    </message>
    <message>
        <source>40783</source>
        <extracomment>Formatting... (Press Esc to cancel)</extracomment>
        <translation>Formatowanie... (Esc, aby anulować)</translation>
    </message>
    <message>
        <source>40784</source>
        <extracomment>Printing... (Press Esc to cancel)</extracomment>
        <translation>Drukowanie... (Esc, aby anulować)</translation>
    </message>
    <message>
        <source>40785</source>
        <extracomment>Printing canceled by user</extracomment>
        <translation>Drukowanie anulowane przez użytkownika</translation>
    </message>
    <message>
        <source>40786</source>
        <extracomment>Formatting canceled by user</extracomment>
        <translation>Formatowanie anulowane przez użytkownika</translation>
    </message>
    <message>
        <source>40791</source>
        <extracomment>Slower, but printed page exactly matches the screen page view</extracomment>
        <translation>Wolniej, ale wydrukowana strona dokładnie odpowiada widokowi na ekranie</translation>
    </message>
    <message>
        <source>40792</source>
        <extracomment>Faster, but printed text size may differ from the one on the screen</extracomment>
        <translation>Szybciej, ale rozmiar drukowanego tekstu może różnić się od ekranowego</translation>
    </message>
    <message>
        <source>40793</source>
        <extracomment>Enter the number.</extracomment>
        <translation>Wpisz liczbę.</translation>
    </message>
    <message>
        <source>40794</source>
        <extracomment>Number is out of limit.</extracomment>
        <translation>Liczba poza zakresem.</translation>
    </message>
    <message>
        <source>40795</source>
        <extracomment>Second number must be greater than or equal to the first one.</extracomment>
        <translation>Druga liczba musi być większa lub równa pierwszej.</translation>
    </message>
    <message>
        <source>40796</source>
        <extracomment>No page of the report matches the pages chosen: nothing is printed.</extracomment>
        <translation>Żadna strona raportu nie odpowiada wybranym stronom: nic nie zostanie wydrukowane.</translation>
    </message>
    <message>
        <source>40797</source>
        <extracomment>This function is not supported by the printer</extracomment>
        <translation>Ta funkcja nie jest obsługiwana przez drukarkę</translation>
    </message>
    <message>
        <source>40798</source>
        <extracomment>Paper size &apos;%s&apos; is not supported by the printer</extracomment>
        <translation>Rozmiar papieru &apos;%s&apos; nie jest obsługiwany przez drukarkę</translation>
    </message>
    <message>
        <source>40799</source>
        <extracomment>Paper source &apos;%s&apos; is not supported by the printer</extracomment>
        <translation>Źródło papieru &apos;%s&apos; nie jest obsługiwane przez drukarkę</translation>
    </message>
    <message>
        <source>40800</source>
        <extracomment>Printer was changed</extracomment>
        <translation>Drukarka została zmieniona</translation>
    </message>
    <message>
        <source>40801</source>
        <extracomment>This link may open a file or start a program. Do you want to open it?</extracomment>
        <translation>Ten odnośnik może otworzyć plik lub uruchomić program. Czy chcesz go otworzyć?</translation>
    </message>
    <message>
        <source>40802</source>
        <extracomment>The settings could not be saved.</extracomment>
        <translation>Nie można zapisać ustawień.</translation>
    </message>
    <message>
        <source>40803</source>
        <extracomment>The settings file %s is larger than %s bytes: it was not read and is left as it is, and the default settings apply without being saved.</extracomment>
        <translation>Plik ustawień %s jest większy niż %s bajtów: nie został odczytany i pozostaje bez zmian, a obowiązują ustawienia domyślne, które nie zostaną zapisane.</translation>
    </message>
    <message>
        <source>40804</source>
        <extracomment>The page list &quot;%s&quot; holds no page of the report, which has %s page(s).</extracomment>
        <translation>Lista stron „%s” nie zawiera żadnej strony raportu, który ma %s stron(y).</translation>
    </message>
    <message>
        <source>40805</source>
        <extracomment>Cannot read the report &quot;%s&quot;.</extracomment>
        <translation>Nie można odczytać raportu „%s”.</translation>
    </message>
    <message>
        <source>40806</source>
        <extracomment>Cannot read the report &quot;%s&quot;: a record of its pages is damaged at offset %s.</extracomment>
        <translation>Nie można odczytać raportu „%s”: rekord jego stron jest uszkodzony pod przesunięciem %s.</translation>
    </message>
    <message>
        <source>40807</source>
        <extracomment>Not a file but a folder:</extracomment>
        <translation>To nie plik, lecz folder:</translation>
    </message>
    <message>
        <source>40808</source>
        <extracomment>The command line names no report.</extracomment>
        <translation>Wiersz poleceń nie wskazuje żadnego raportu.</translation>
    </message>
    <message>
        <source>40809</source>
        <extracomment>The command line names no folder for /printfolder.</extracomment>
        <translation>Wiersz poleceń nie wskazuje folderu dla /printfolder.</translation>
    </message>
    <message>
        <source>40810</source>
        <extracomment>The print scheduler &quot;%s&quot; cannot be reached.</extracomment>
        <translation>Serwer wydruku „%s” jest nieosiągalny.</translation>
    </message>
    <message>
        <source>40811</source>
        <extracomment>The print scheduler &quot;%s&quot; cannot be reached: %s.</extracomment>
        <translation>Serwer wydruku „%s” jest nieosiągalny: %s.</translation>
    </message>
    <message>
        <source>40812</source>
        <extracomment>The print scheduler &quot;%s&quot; did not answer in %s seconds.</extracomment>
        <translation>Serwer wydruku „%s” nie odpowiedział w ciągu %s sekund.</translation>
    </message>
    <message>
        <source>40813</source>
        <extracomment>The print scheduler &quot;%s&quot; did not answer: %s.</extracomment>
        <translation>Serwer wydruku „%s” nie odpowiedział: %s.</translation>
    </message>
    <message>
        <source>40814</source>
        <extracomment>The print scheduler &quot;%s&quot; refused the request: %s.</extracomment>
        <translation>Serwer wydruku „%s” odrzucił żądanie: %s.</translation>
    </message>
    <message>
        <source>40815</source>
        <extracomment>The print scheduler &quot;%s&quot; has no print queue.</extracomment>
        <translation>Serwer wydruku „%s” nie ma żadnej kolejki wydruku.</translation>
    </message>
    <message>
        <source>40816</source>
        <extracomment>The run goes on without a printer.</extracomment>
        <translation>Przebieg jest kontynuowany bez drukarki.</translation>
    </message>
    <message>
        <source>40817</source>
        <extracomment>The print job %s on the queue &quot;%s&quot; is left at the print scheduler &quot;%s&quot;: it could not be cancelled.</extracomment>
        <translation>Zadanie wydruku %s w kolejce „%s” pozostaje na serwerze wydruku „%s”: nie udało się go anulować.</translation>
    </message>
    <message>
        <source>40818</source>
        <extracomment>The print scheduler &quot;%s&quot; printed the print job %s on the queue &quot;%s&quot;, but its answer to the job&apos;s document was lost.</extracomment>
        <translation>Serwer wydruku „%s” wydrukował zadanie wydruku %s w kolejce „%s”, ale jego odpowiedź na dokument zadania została utracona.</translation>
    </message>
    <message>
        <source>40819</source>
        <extracomment>The print scheduler &quot;%s&quot; would not cancel the print job %s on the queue &quot;%s&quot;: it may have printed it.</extracomment>
        <translation>Serwer wydruku „%s” nie anulował zadania wydruku %s w kolejce „%s”: mógł je wydrukować.</translation>
    </message>
    <message>
        <source>40820</source>
        <extracomment>The print scheduler &quot;%s&quot; lists the print job %s on the queue &quot;%s&quot; as cancelled.</extracomment>
        <translation>Serwer wydruku „%s” podaje zadanie wydruku %s w kolejce „%s” jako anulowane.</translation>
    </message>
    <message>
        <source>40821</source>
        <extracomment>The print scheduler &quot;%s&quot; lists the print job %s on the queue &quot;%s&quot; as aborted.</extracomment>
        <translation>Serwer wydruku „%s” podaje zadanie wydruku %s w kolejce „%s” jako przerwane.</translation>
    </message>
    <message>
        <source>40822</source>
        <extracomment>No default printer is set: neither LPDEST, PRINTER, an lpoptions file nor the print scheduler &quot;%s&quot; names one.</extracomment>
        <translation>Nie ustawiono drukarki domyślnej: nie wskazuje jej ani LPDEST, ani PRINTER, ani plik lpoptions, ani serwer wydruku „%s”.</translation>
    </message>
    <message>
        <source>40823</source>
        <extracomment>The default printer &quot;%s&quot; that %s names is no print queue of the print scheduler &quot;%s&quot;.</extracomment>
        <translation>Drukarka domyślna „%s”, którą wskazuje %s, nie jest kolejką wydruku serwera wydruku „%s”.</translation>
    </message>
    <message>
        <source>40830</source>
        <extracomment>The current folder was removed.</extracomment>
        <translation>Bieżący folder został usunięty.</translation>
    </message>
    <message>
        <source>40831</source>
        <extracomment>Not a regular file:</extracomment>
        <translation>To nie jest zwykły plik:</translation>
    </message>
    <message>
        <source>40832</source>
        <extracomment>The action file %s is larger than %s bytes.</extracomment>
        <translation>Plik akcji %s jest większy niż %s bajtów.</translation>
    </message>
    <message>
        <source>40850</source>
        <extracomment>File %s is not a text file.</extracomment>
        <translation>Plik %s nie jest plikiem tekstowym.</translation>
    </message>
    <message>
        <source>40851</source>
        <extracomment>Cancelled: the report was not formatted.</extracomment>
        <translation>Anulowano: raport nie został sformatowany.</translation>
    </message>
    <message>
        <source>40852</source>
        <extracomment>Cancelled: the report was not printed.</extracomment>
        <translation>Anulowano: raport nie został wydrukowany.</translation>
    </message>
    <message>
        <source>40853</source>
        <extracomment>Cancelled: &quot;%s&quot; was not written.</extracomment>
        <translation>Anulowano: plik „%s” nie został zapisany.</translation>
    </message>
    <message>
        <source>40854</source>
        <extracomment>Cancelled: the report was not printed and &quot;%s&quot; was not written.</extracomment>
        <translation>Anulowano: raport nie został wydrukowany, a plik „%s” nie został zapisany.</translation>
    </message>
    <message>
        <source>40855</source>
        <extracomment>The report was not formatted.</extracomment>
        <translation>Raport nie został sformatowany.</translation>
    </message>
    <message>
        <source>40856</source>
        <extracomment>Fi&amp;nd what:</extracomment>
        <translation>&amp;Znajdź:</translation>
    </message>
    <message>
        <source>40857</source>
        <extracomment>Match &amp;whole word only</extracomment>
        <translation>Tylko całe &amp;wyrazy</translation>
    </message>
    <message>
        <source>40858</source>
        <extracomment>Match &amp;case</extracomment>
        <translation>&amp;Uwzględniaj wielkość liter</translation>
    </message>
    <message>
        <source>40859</source>
        <extracomment>&amp;Find Next</extracomment>
        <translation>Znajdź &amp;następny</translation>
    </message>
    <message>
        <source>41001</source>
        <extracomment>Static report (SRQ)</extracomment>
        <translation>Raport statyczny (SRQ)</translation>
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
        <translation>Tekst</translation>
    </message>
    <message>
        <source>41011</source>
        <extracomment>Bitmap</extracomment>
        <translation>Mapa bitowa</translation>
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
        <translation>Metaplik</translation>
    </message>
    <message>
        <source>41501</source>
        <extracomment>Refresh Report</extracomment>
        <translation>Odśwież raport</translation>
    </message>
    <message>
        <source>41502</source>
        <extracomment>Refresh Report by Timer...</extracomment>
        <translation>Odświeżaj raport według czasomierza...</translation>
    </message>
    <message>
        <source>41503</source>
        <extracomment>Stop Refreshing</extracomment>
        <translation>Zatrzymaj odświeżanie</translation>
    </message>
    <message>
        <source>42001</source>
        <extracomment>Timer Interval</extracomment>
        <translation>Interwał czasomierza</translation>
    </message>
    <message>
        <source>42002</source>
        <extracomment>Timer interval in seconds:</extracomment>
        <translation>Interwał czasomierza w sekundach:</translation>
    </message>
    <message>
        <source>50000</source>
        <extracomment>6.4.2.1</extracomment>
        <translation>6.4.2.1</translation>
    </message>
    <message>
        <source>50001</source>
        <extracomment>Language pack %s is obsolete.</extracomment>
        <translation>Pakiet językowy %s jest przestarzały.</translation>
    </message>
    <message>
        <source>50002</source>
        <extracomment>You might need to reinstall the app.</extracomment>
        <translation>Może być konieczna ponowna instalacja aplikacji.</translation>
    </message>
</context>
</TS>
