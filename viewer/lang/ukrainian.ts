<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>tlyview</name>
    <message>
        <source>1</source>
        <extracomment>Cancel</extracomment>
        <translation>Скасувати</translation>
    </message>
    <message>
        <source>2</source>
        <extracomment>&amp;Help</extracomment>
        <translation>&amp;Довідка</translation>
    </message>
    <message>
        <source>5</source>
        <extracomment>&amp;Yes</extracomment>
        <translation>&amp;Так</translation>
    </message>
    <message>
        <source>6</source>
        <extracomment>&amp;No</extracomment>
        <translation>&amp;Ні</translation>
    </message>
    <message>
        <source>7</source>
        <extracomment>&amp;Close</extracomment>
        <translation>&amp;Закрити</translation>
    </message>
    <message>
        <source>8</source>
        <extracomment>&amp;Ignore</extracomment>
        <translation>&amp;Ігнорувати</translation>
    </message>
    <message>
        <source>18</source>
        <extracomment>&amp;Open</extracomment>
        <translation>&amp;Відкрити</translation>
    </message>
    <message>
        <source>22</source>
        <extracomment>Message:</extracomment>
        <translation>Повідомлення:</translation>
    </message>
    <message>
        <source>26</source>
        <extracomment>Invalid command line parameters.</extracomment>
        <translation>Неправильні параметри командного рядка.</translation>
    </message>
    <message>
        <source>27</source>
        <extracomment>Cannot write the file.</extracomment>
        <translation>Неможливо записати файл.</translation>
    </message>
    <message>
        <source>28</source>
        <extracomment>File does not exist:</extracomment>
        <translation>Файл не існує:</translation>
    </message>
    <message>
        <source>29</source>
        <extracomment>No such file or folder:</extracomment>
        <translation>Немає такого файлу або теки:</translation>
    </message>
    <message>
        <source>31</source>
        <extracomment>Database opening error.</extracomment>
        <translation>Помилка відкриття бази даних.</translation>
    </message>
    <message>
        <source>43</source>
        <extracomment>%s software not found.</extracomment>
        <translation>Програмне забезпечення %s не знайдено.</translation>
    </message>
    <message>
        <source>58</source>
        <extracomment>Changing printer or its properties will cause the report reformatting. Continue?</extracomment>
        <translation>Зміна принтера або його властивостей спричинить переформатування звіту. Продовжити?</translation>
    </message>
    <message>
        <source>59</source>
        <extracomment>Printer %s not found.</extracomment>
        <translation>Принтер %s не знайдено.</translation>
    </message>
    <message>
        <source>60</source>
        <extracomment>Select the printer from the list:</extracomment>
        <translation>Виберіть принтер зі списку:</translation>
    </message>
    <message>
        <source>78</source>
        <extracomment>There is no printer currently selected.</extracomment>
        <translation>Принтер не вибрано.</translation>
    </message>
    <message>
        <source>79</source>
        <extracomment>Passwords are not identical.</extracomment>
        <translation>Паролі не збігаються.</translation>
    </message>
    <message>
        <source>82</source>
        <extracomment>Incorrect data.</extracomment>
        <translation>Неправильні дані.</translation>
    </message>
    <message>
        <source>93</source>
        <extracomment>File %s does not exist.</extracomment>
        <translation>Файл %s не існує.</translation>
    </message>
    <message>
        <source>98</source>
        <extracomment>Invalid parameter.</extracomment>
        <translation>Неправильний параметр.</translation>
    </message>
    <message>
        <source>100</source>
        <extracomment>Data type required.</extracomment>
        <translation>Потрібен тип даних.</translation>
    </message>
    <message>
        <source>114</source>
        <extracomment>Value required.</extracomment>
        <translation>Потрібне значення.</translation>
    </message>
    <message>
        <source>118</source>
        <extracomment>Consider using Tallyra Viewer %s-bit.</extracomment>
        <translation>Скористайтеся Tallyra Viewer %s-біт.</translation>
    </message>
    <message>
        <source>119</source>
        <extracomment>Please check the connection string:</extracomment>
        <translation>Перевірте рядок підключення:</translation>
    </message>
    <message>
        <source>143</source>
        <extracomment>Database:</extracomment>
        <translation>База даних:</translation>
    </message>
    <message>
        <source>148</source>
        <extracomment>Please check your user name and password.</extracomment>
        <translation>Перевірте ім&apos;я користувача та пароль.</translation>
    </message>
    <message>
        <source>149</source>
        <extracomment>An unknown error occurred.</extracomment>
        <translation>Сталася невідома помилка.</translation>
    </message>
    <message>
        <source>155</source>
        <extracomment>Unknown database: %s</extracomment>
        <translation>Невідома база даних: %s</translation>
    </message>
    <message>
        <source>156</source>
        <extracomment>Unknown data format.</extracomment>
        <translation>Невідомий формат даних.</translation>
    </message>
    <message>
        <source>157</source>
        <extracomment>Warning:</extracomment>
        <translation>Попередження:</translation>
    </message>
    <message>
        <source>161</source>
        <extracomment>Use Ctrl + mouse wheel to zoom in/out</extracomment>
        <translation>Ctrl + коліщатко миші змінює масштаб</translation>
    </message>
    <message>
        <source>171</source>
        <extracomment>Incorrect password.</extracomment>
        <translation>Неправильний пароль.</translation>
    </message>
    <message>
        <source>179</source>
        <extracomment>Invalid variable name: &apos;%s&apos;.</extracomment>
        <translation>Неправильне ім&apos;я змінної: &apos;%s&apos;.</translation>
    </message>
    <message>
        <source>180</source>
        <extracomment>Macro values list does not match the macro names list.</extracomment>
        <translation>Список значень макросів не відповідає списку імен макросів.</translation>
    </message>
    <message>
        <source>181</source>
        <extracomment>Parameter values list does not match the parameter names list.</extracomment>
        <translation>Список значень параметрів не відповідає списку імен параметрів.</translation>
    </message>
    <message>
        <source>182</source>
        <extracomment>Parameter types list does not match the parameter names list.</extracomment>
        <translation>Список типів параметрів не відповідає списку імен параметрів.</translation>
    </message>
    <message>
        <source>183</source>
        <extracomment>Variable values list does not match the variable names list.</extracomment>
        <translation>Список значень змінних не відповідає списку імен змінних.</translation>
    </message>
    <message>
        <source>192</source>
        <extracomment>N&amp;ever ask me again</extracomment>
        <translation>Біль&amp;ше не питати</translation>
    </message>
    <message>
        <source>193</source>
        <extracomment>You can revert this option through Options | Environment... | Confirmations</extracomment>
        <translation>Цей параметр можна змінити в Options | Environment... | Confirmations</translation>
    </message>
    <message>
        <source>194</source>
        <extracomment>Help file &apos;%s&apos; does not exist.</extracomment>
        <translation>Файл довідки &apos;%s&apos; не існує.</translation>
    </message>
    <message>
        <source>195</source>
        <extracomment>Help file &apos;%s&apos; is out of date.</extracomment>
        <translation>Файл довідки &apos;%s&apos; застарів.</translation>
    </message>
    <message>
        <source>196</source>
        <extracomment>You can either download help file from the program website or use online help. In the latter case, internet connection is required.</extracomment>
        <translation>Ви можете завантажити файл довідки з вебсайту програми або скористатися онлайн-довідкою. В останньому випадку потрібне підключення до Інтернету.</translation>
    </message>
    <message>
        <source>197</source>
        <extracomment>Do you wish to use the online help?</extracomment>
        <translation>Бажаєте скористатися онлайн-довідкою?</translation>
    </message>
    <message>
        <source>204</source>
        <extracomment>All files (*.*)|*.*</extracomment>
        <translation>Усі файли (*.*)|*.*</translation>
    </message>
    <message>
        <source>205</source>
        <extracomment>Select a file</extracomment>
        <translation>Виберіть файл</translation>
    </message>
    <message>
        <source>207</source>
        <extracomment>Text files (*.txt)|*.txt</extracomment>
        <translation>Текстові файли (*.txt)|*.txt</translation>
    </message>
    <message>
        <source>215</source>
        <extracomment>Save Picture</extracomment>
        <translation>Зберегти зображення</translation>
    </message>
    <message>
        <source>218</source>
        <extracomment>PDF documents (*.pdf)|*.pdf</extracomment>
        <translation>Документи PDF (*.pdf)|*.pdf</translation>
    </message>
    <message>
        <source>220</source>
        <extracomment>Bitmap images (*.bmp)|*.bmp</extracomment>
        <translation>Растрові зображення (*.bmp)|*.bmp</translation>
    </message>
    <message>
        <source>221</source>
        <extracomment>JPEG images (*.jpg, *.jpeg)|*.jpg;*.jpeg</extracomment>
        <translation>Зображення JPEG (*.jpg, *.jpeg)|*.jpg;*.jpeg</translation>
    </message>
    <message>
        <source>223</source>
        <extracomment>Export report to file</extracomment>
        <translation>Експорт звіту у файл</translation>
    </message>
    <message>
        <source>224</source>
        <extracomment>HTML documents (*.html, *.htm)|*.html;*.htm</extracomment>
        <translation>Документи HTML (*.html, *.htm)|*.html;*.htm</translation>
    </message>
    <message>
        <source>231</source>
        <extracomment>Microsoft Excel workbooks (*.xls, *.xlsx, *.xlsm, *.xlsb)|*.xls;*.xlsx;*.xlsm;*.xlsb</extracomment>
        <translation>Книги Microsoft Excel (*.xls, *.xlsx, *.xlsm, *.xlsb)|*.xls;*.xlsx;*.xlsm;*.xlsb</translation>
    </message>
    <message>
        <source>233</source>
        <extracomment>Microsoft Excel 2007+ workbooks (*.xlsx)|*.xlsx</extracomment>
        <translation>Книги Microsoft Excel 2007+ (*.xlsx)|*.xlsx</translation>
    </message>
    <message>
        <source>239</source>
        <extracomment>Metafiles (*.emf, *.wmf)|*.emf;*.wmf</extracomment>
        <translation>Метафайли (*.emf, *.wmf)|*.emf;*.wmf</translation>
    </message>
    <message>
        <source>241</source>
        <extracomment>Executable files|*.exe</extracomment>
        <translation>Виконувані файли|*.exe</translation>
    </message>
    <message>
        <source>243</source>
        <extracomment>Dynamic report templates (*.drq)|*.drq</extracomment>
        <translation>Динамічні шаблони звітів (*.drq)|*.drq</translation>
    </message>
    <message>
        <source>244</source>
        <extracomment>Static reports (*.srq)|*.srq</extracomment>
        <translation>Статичні звіти (*.srq)|*.srq</translation>
    </message>
    <message>
        <source>245</source>
        <extracomment>All reports (*.drq, *.srq)|*.drq;*.srq</extracomment>
        <translation>Усі звіти (*.drq, *.srq)|*.drq;*.srq</translation>
    </message>
    <message>
        <source>247</source>
        <extracomment>GIF images (*.gif)|*.gif</extracomment>
        <translation>Зображення GIF (*.gif)|*.gif</translation>
    </message>
    <message>
        <source>248</source>
        <extracomment>PNG images (*.png)|*.png</extracomment>
        <translation>Зображення PNG (*.png)|*.png</translation>
    </message>
    <message>
        <source>319</source>
        <extracomment>About...</extracomment>
        <translation>Про програму...</translation>
    </message>
    <message>
        <source>331</source>
        <extracomment>Preferences...</extracomment>
        <translation>Налаштування...</translation>
    </message>
    <message>
        <source>338</source>
        <extracomment>Help</extracomment>
        <translation>Довідка</translation>
    </message>
    <message>
        <source>347</source>
        <extracomment>&amp;Reopen</extracomment>
        <translation>&amp;Нещодавні</translation>
    </message>
    <message>
        <source>505</source>
        <extracomment>Select file</extracomment>
        <translation>Виберіть файл</translation>
    </message>
    <message>
        <source>514</source>
        <extracomment>Copy</extracomment>
        <translation>Копіювати</translation>
    </message>
    <message>
        <source>531</source>
        <extracomment>Edit</extracomment>
        <translation>Редагувати</translation>
    </message>
    <message>
        <source>903</source>
        <extracomment>Opening database...</extracomment>
        <translation>Відкриття бази даних...</translation>
    </message>
    <message>
        <source>912</source>
        <extracomment>Exporting data...</extracomment>
        <translation>Експорт даних...</translation>
    </message>
    <message>
        <source>4007</source>
        <extracomment>Connection string</extracomment>
        <translation>Рядок підключення</translation>
    </message>
    <message>
        <source>20001</source>
        <extracomment>Database Login</extracomment>
        <translation>Вхід до бази даних</translation>
    </message>
    <message>
        <source>20003</source>
        <extracomment>User name:</extracomment>
        <translation>Ім&apos;я користувача:</translation>
    </message>
    <message>
        <source>20004</source>
        <extracomment>Password:</extracomment>
        <translation>Пароль:</translation>
    </message>
    <message>
        <source>20006</source>
        <extracomment>Confirm password:</extracomment>
        <translation>Підтвердження пароля:</translation>
    </message>
    <message>
        <source>20007</source>
        <extracomment>Password</extracomment>
        <translation>Пароль</translation>
    </message>
    <message>
        <source>20008</source>
        <extracomment>Connection string:</extracomment>
        <translation>Рядок підключення:</translation>
    </message>
    <message>
        <source>20016</source>
        <extracomment>Password protection</extracomment>
        <translation>Захист паролем</translation>
    </message>
    <message>
        <source>20089</source>
        <extracomment>Error</extracomment>
        <translation>Помилка</translation>
    </message>
    <message>
        <source>20282</source>
        <extracomment>Query parameter</extracomment>
        <translation>Параметр запиту</translation>
    </message>
    <message>
        <source>20283</source>
        <extracomment>&amp;Value:</extracomment>
        <translation>&amp;Значення:</translation>
    </message>
    <message>
        <source>20284</source>
        <extracomment>&amp;Data type:</extracomment>
        <translation>&amp;Тип даних:</translation>
    </message>
    <message>
        <source>20285</source>
        <extracomment>&amp;Null value</extracomment>
        <translation>&amp;Порожнє значення</translation>
    </message>
    <message>
        <source>20286</source>
        <extracomment>Today</extracomment>
        <translation>Сьогодні</translation>
    </message>
    <message>
        <source>20287</source>
        <extracomment>Yesterday</extracomment>
        <translation>Учора</translation>
    </message>
    <message>
        <source>20288</source>
        <extracomment>Tomorrow</extracomment>
        <translation>Завтра</translation>
    </message>
    <message>
        <source>20289</source>
        <extracomment>Now</extracomment>
        <translation>Зараз</translation>
    </message>
    <message>
        <source>20310</source>
        <extracomment>English</extracomment>
        <translation>Англійська</translation>
    </message>
    <message>
        <source>20311</source>
        <extracomment>German</extracomment>
        <translation>Німецька</translation>
    </message>
    <message>
        <source>20313</source>
        <extracomment>Spanish</extracomment>
        <translation>Іспанська</translation>
    </message>
    <message>
        <source>20315</source>
        <extracomment>French</extracomment>
        <translation>Французька</translation>
    </message>
    <message>
        <source>20316</source>
        <extracomment>Ukrainian</extracomment>
        <translation>Українська</translation>
    </message>
    <message>
        <source>20317</source>
        <extracomment>Polish</extracomment>
        <translation>Польська</translation>
    </message>
    <message>
        <source>20320</source>
        <extracomment>Language</extracomment>
        <translation>Мова</translation>
    </message>
    <message>
        <source>20451</source>
        <extracomment>Parameter Request</extracomment>
        <translation>Запит параметра</translation>
    </message>
    <message>
        <source>20452</source>
        <extracomment>Location of Tallyra:</extracomment>
        <translation>Розташування Tallyra:</translation>
    </message>
    <message>
        <source>20602</source>
        <extracomment>Database drivers</extracomment>
        <translation>Драйвери баз даних</translation>
    </message>
    <message>
        <source>20603</source>
        <extracomment>Select a driver:</extracomment>
        <translation>Виберіть драйвер:</translation>
    </message>
    <message>
        <source>20701</source>
        <extracomment>Export options</extracomment>
        <translation>Параметри експорту</translation>
    </message>
    <message>
        <source>20702</source>
        <extracomment>Encoding:</extracomment>
        <translation>Кодування:</translation>
    </message>
    <message>
        <source>20703</source>
        <extracomment>Field separator</extracomment>
        <translation>Роздільник полів</translation>
    </message>
    <message>
        <source>20704</source>
        <extracomment>Tab</extracomment>
        <translation>Табуляція</translation>
    </message>
    <message>
        <source>20705</source>
        <extracomment>Space</extracomment>
        <translation>Пробіл</translation>
    </message>
    <message>
        <source>20706</source>
        <extracomment>Comma</extracomment>
        <translation>Кома</translation>
    </message>
    <message>
        <source>20707</source>
        <extracomment>Semicolon</extracomment>
        <translation>Крапка з комою</translation>
    </message>
    <message>
        <source>20708</source>
        <extracomment>Another</extracomment>
        <translation>Інший</translation>
    </message>
    <message>
        <source>20709</source>
        <extracomment>Ignore difference in pixels between table cells</extracomment>
        <translation>Ігнорувати різницю в пікселях між клітинками таблиці</translation>
    </message>
    <message>
        <source>20710</source>
        <extracomment>horizontally</extracomment>
        <translation>по горизонталі</translation>
    </message>
    <message>
        <source>20711</source>
        <extracomment>vertically</extracomment>
        <translation>по вертикалі</translation>
    </message>
    <message>
        <source>20712</source>
        <extracomment>Target image format:</extracomment>
        <translation>Формат зображень:</translation>
    </message>
    <message>
        <source>30201</source>
        <extracomment>Preferences</extracomment>
        <translation>Налаштування</translation>
    </message>
    <message>
        <source>30220</source>
        <extracomment>(requires Internet connection)</extracomment>
        <translation>(потрібне підключення до Інтернету)</translation>
    </message>
    <message>
        <source>30224</source>
        <extracomment>Online Help</extracomment>
        <translation>Онлайн-довідка</translation>
    </message>
    <message>
        <source>30225</source>
        <extracomment>Tool Buttons</extracomment>
        <translation>Кнопки панелі</translation>
    </message>
    <message>
        <source>30226</source>
        <extracomment>Flat</extracomment>
        <translation>Пласкі</translation>
    </message>
    <message>
        <source>30227</source>
        <extracomment>Transparent</extracomment>
        <translation>Прозорі</translation>
    </message>
    <message>
        <source>30228</source>
        <extracomment>Show hints</extracomment>
        <translation>Показувати підказки</translation>
    </message>
    <message>
        <source>40001</source>
        <extracomment>Description</extracomment>
        <translation>Опис</translation>
    </message>
    <message>
        <source>40003</source>
        <extracomment>Engine version</extracomment>
        <translation>Версія рушія</translation>
    </message>
    <message>
        <source>40004</source>
        <extracomment>Printer</extracomment>
        <translation>Принтер</translation>
    </message>
    <message>
        <source>40010</source>
        <extracomment>Author</extracomment>
        <translation>Автор</translation>
    </message>
    <message>
        <source>40012</source>
        <extracomment>Document title</extracomment>
        <translation>Назва документа</translation>
    </message>
    <message>
        <source>40013</source>
        <extracomment>Duplex mode</extracomment>
        <translation>Двосторонній друк</translation>
    </message>
    <message>
        <source>40014</source>
        <extracomment>Paper source</extracomment>
        <translation>Джерело паперу</translation>
    </message>
    <message>
        <source>40015</source>
        <extracomment>Changed by</extracomment>
        <translation>Змінив</translation>
    </message>
    <message>
        <source>40018</source>
        <extracomment>Report engine version</extracomment>
        <translation>Версія рушія звітів</translation>
    </message>
    <message>
        <source>40021</source>
        <extracomment>Report version</extracomment>
        <translation>Версія звіту</translation>
    </message>
    <message>
        <source>40039</source>
        <extracomment>Orientation</extracomment>
        <translation>Орієнтація</translation>
    </message>
    <message>
        <source>40041</source>
        <extracomment>Paper size</extracomment>
        <translation>Розмір паперу</translation>
    </message>
    <message>
        <source>40072</source>
        <extracomment>Default printer</extracomment>
        <translation>Типовий принтер</translation>
    </message>
    <message>
        <source>40079</source>
        <extracomment>Report Properties</extracomment>
        <translation>Властивості звіту</translation>
    </message>
    <message>
        <source>40084</source>
        <extracomment>Portrait</extracomment>
        <translation>Книжкова</translation>
    </message>
    <message>
        <source>40085</source>
        <extracomment>Landscape</extracomment>
        <translation>Альбомна</translation>
    </message>
    <message>
        <source>40172</source>
        <extracomment>File name</extracomment>
        <translation>Ім&apos;я файлу</translation>
    </message>
    <message>
        <source>40497</source>
        <extracomment>Find</extracomment>
        <translation>Знайти</translation>
    </message>
    <message>
        <source>40701</source>
        <extracomment>Values of property &apos;On first page&apos; of band %s and its related bands differs</extracomment>
        <translation>Значення властивості &apos;On first page&apos; смуги %s і пов&apos;язаних смуг відрізняються</translation>
    </message>
    <message>
        <source>40702</source>
        <extracomment>Group related band(s) visible, but the corresponding grouping expression not assigned</extracomment>
        <translation>Смуги групування видимі, але відповідний вираз групування не задано</translation>
    </message>
    <message>
        <source>40703</source>
        <extracomment>Grouping expression assigned, but grouping features never used in report</extracomment>
        <translation>Вираз групування задано, але групування у звіті не використовується</translation>
    </message>
    <message>
        <source>40711</source>
        <extracomment>Object &apos;%s&apos; refers to unknown field</extracomment>
        <translation>Об&apos;єкт &apos;%s&apos; посилається на невідоме поле</translation>
    </message>
    <message>
        <source>40712</source>
        <extracomment>Object &apos;%s&apos;: picture not assigned</extracomment>
        <translation>Об&apos;єкт &apos;%s&apos;: зображення не задано</translation>
    </message>
    <message>
        <source>40713</source>
        <extracomment>Object &apos;%s&apos;: expression not specified</extracomment>
        <translation>Об&apos;єкт &apos;%s&apos;: вираз не вказано</translation>
    </message>
    <message>
        <source>40714</source>
        <extracomment>Object &apos;%s&apos;: text not specified</extracomment>
        <translation>Об&apos;єкт &apos;%s&apos;: текст не вказано</translation>
    </message>
    <message>
        <source>40715</source>
        <extracomment>Object &apos;%s&apos;: file name not specified</extracomment>
        <translation>Об&apos;єкт &apos;%s&apos;: ім&apos;я файлу не вказано</translation>
    </message>
    <message>
        <source>40716</source>
        <extracomment>Object &apos;%s&apos;: file does not exist</extracomment>
        <translation>Об&apos;єкт &apos;%s&apos;: файл не існує</translation>
    </message>
    <message>
        <source>40717</source>
        <extracomment>Function &apos;%s&apos; is not supported</extracomment>
        <translation>Функція &apos;%s&apos; не підтримується</translation>
    </message>
    <message>
        <source>40718</source>
        <extracomment>Function &apos;%s&apos; is obsolete</extracomment>
        <translation>Функція &apos;%s&apos; застаріла</translation>
    </message>
    <message>
        <source>40732</source>
        <extracomment>First Page</extracomment>
        <translation>Перша сторінка</translation>
    </message>
    <message>
        <source>40733</source>
        <extracomment>Previous Page</extracomment>
        <translation>Попередня сторінка</translation>
    </message>
    <message>
        <source>40734</source>
        <extracomment>Next Page</extracomment>
        <translation>Наступна сторінка</translation>
    </message>
    <message>
        <source>40735</source>
        <extracomment>Last Page</extracomment>
        <translation>Остання сторінка</translation>
    </message>
    <message>
        <source>40736</source>
        <extracomment>Print</extracomment>
        <translation>Друк</translation>
    </message>
    <message>
        <source>40737</source>
        <extracomment>Export</extracomment>
        <translation>Експорт</translation>
    </message>
    <message>
        <source>40738</source>
        <extracomment>Copy Page to Clipboard</extracomment>
        <translation>Копіювати сторінку в буфер обміну</translation>
    </message>
    <message>
        <source>40740</source>
        <extracomment>Nonprintable Area Borders</extracomment>
        <translation>Межі недрукованої області</translation>
    </message>
    <message>
        <source>40741</source>
        <extracomment>Help</extracomment>
        <translation>Довідка</translation>
    </message>
    <message>
        <source>40742</source>
        <extracomment>Report Warnings</extracomment>
        <translation>Попередження звіту</translation>
    </message>
    <message>
        <source>40743</source>
        <extracomment>&amp;Cancel preview</extracomment>
        <translation>&amp;Скасувати перегляд</translation>
    </message>
    <message>
        <source>40744</source>
        <extracomment>Always show warnings</extracomment>
        <translation>Завжди показувати попередження</translation>
    </message>
    <message>
        <source>40745</source>
        <extracomment>Zoom In</extracomment>
        <translation>Збільшити</translation>
    </message>
    <message>
        <source>40746</source>
        <extracomment>Zoom Out</extracomment>
        <translation>Зменшити</translation>
    </message>
    <message>
        <source>40747</source>
        <extracomment>Refresh Report</extracomment>
        <translation>Оновити звіт</translation>
    </message>
    <message>
        <source>40751</source>
        <extracomment>Print Report</extracomment>
        <translation>Друк звіту</translation>
    </message>
    <message>
        <source>40752</source>
        <extracomment>Printer:</extracomment>
        <translation>Принтер:</translation>
    </message>
    <message>
        <source>40753</source>
        <extracomment>Pages</extracomment>
        <translation>Сторінки</translation>
    </message>
    <message>
        <source>40754</source>
        <extracomment>&amp;All</extracomment>
        <translation>&amp;Усі</translation>
    </message>
    <message>
        <source>40755</source>
        <extracomment>&amp;Current page</extracomment>
        <translation>&amp;Поточна сторінка</translation>
    </message>
    <message>
        <source>40756</source>
        <extracomment>&amp;Pages from</extracomment>
        <translation>С&amp;торінки з</translation>
    </message>
    <message>
        <source>40757</source>
        <extracomment>to</extracomment>
        <translation>по</translation>
    </message>
    <message>
        <source>40758</source>
        <extracomment>Copies</extracomment>
        <translation>Копії</translation>
    </message>
    <message>
        <source>40759</source>
        <extracomment>Count</extracomment>
        <translation>Кількість</translation>
    </message>
    <message>
        <source>40760</source>
        <extracomment>Print mode</extracomment>
        <translation>Режим друку</translation>
    </message>
    <message>
        <source>40761</source>
        <extracomment>&amp;Stretch printing</extracomment>
        <translation>&amp;Масштабований друк</translation>
    </message>
    <message>
        <source>40762</source>
        <extracomment>&amp;Own printer drawing</extracomment>
        <translation>&amp;Власне малювання принтера</translation>
    </message>
    <message>
        <source>40763</source>
        <extracomment>Zoom</extracomment>
        <translation>Масштаб</translation>
    </message>
    <message>
        <source>40764</source>
        <extracomment>Separate pages</extracomment>
        <translation>Окремі сторінки</translation>
    </message>
    <message>
        <source>40766</source>
        <extracomment>Convert to gray scale</extracomment>
        <translation>Перетворити на відтінки сірого</translation>
    </message>
    <message>
        <source>40772</source>
        <extracomment>View Current Printer Settings...</extracomment>
        <translation>Переглянути поточні налаштування принтера...</translation>
    </message>
    <message>
        <source>40773</source>
        <extracomment>Print from PRN file...</extracomment>
        <translation>Друк з PRN-файлу...</translation>
    </message>
    <message>
        <source>40774</source>
        <extracomment>Specify a PRN file, to which report was printed:</extracomment>
        <translation>Вкажіть PRN-файл, у який було надруковано звіт:</translation>
    </message>
    <message>
        <source>40775</source>
        <extracomment>Collate</extracomment>
        <translation>Розібрати за копіями</translation>
    </message>
    <message>
        <source>40776</source>
        <extracomment>Apply report settings to the new printer</extracomment>
        <translation>Застосувати налаштування звіту до нового принтера</translation>
    </message>
    <message>
        <source>40777</source>
        <extracomment>Open target file after successful exporting</extracomment>
        <translation>Відкрити файл після успішного експорту</translation>
    </message>
    <message>
        <source>40778</source>
        <extracomment>Layout:</extracomment>
        <translation>Розмітка:</translation>
    </message>
    <message>
        <source>40779</source>
        <extracomment>Divisions</extracomment>
        <translation>Блоки</translation>
    </message>
    <message>
        <source>40780</source>
        <extracomment>Table</extracomment>
        <translation>Таблиця</translation>
    </message>
    <message>
        <source>40781</source>
        <extracomment>%d warning(s)</extracomment>
        <translation>Попереджень: %d</translation>
    </message>
    <message>
        <source>40782</source>
        <extracomment>Page %s of %s</extracomment>
        <translation>Сторінка %s з %s</translation>
    </message>
    <message>
        <source>40783</source>
        <extracomment>Formatting... (Press Esc to cancel)</extracomment>
        <translation>Форматування... (Esc - скасувати)</translation>
    </message>
    <message>
        <source>40784</source>
        <extracomment>Printing... (Press Esc to cancel)</extracomment>
        <translation>Друк... (Esc - скасувати)</translation>
    </message>
    <message>
        <source>40785</source>
        <extracomment>Printing canceled by user</extracomment>
        <translation>Друк скасовано користувачем</translation>
    </message>
    <message>
        <source>40786</source>
        <extracomment>Formatting canceled by user</extracomment>
        <translation>Форматування скасовано користувачем</translation>
    </message>
    <message>
        <source>40791</source>
        <extracomment>Slower, but printed page exactly matches the screen page view</extracomment>
        <translation>Повільніше, але надрукована сторінка точно відповідає екранній</translation>
    </message>
    <message>
        <source>40792</source>
        <extracomment>Faster, but printed text size may differ from the one on the screen</extracomment>
        <translation>Швидше, але розмір надрукованого тексту може відрізнятися від екранного</translation>
    </message>
    <message>
        <source>40793</source>
        <extracomment>Enter the number.</extracomment>
        <translation>Введіть число.</translation>
    </message>
    <message>
        <source>40794</source>
        <extracomment>Number is out of limit.</extracomment>
        <translation>Число поза межами.</translation>
    </message>
    <message>
        <source>40795</source>
        <extracomment>Second number must be greater than or equal to the first one.</extracomment>
        <translation>Друге число має бути більшим за перше або дорівнювати йому.</translation>
    </message>
    <message>
        <source>40796</source>
        <extracomment>No page of the report matches the pages chosen: nothing is printed.</extracomment>
        <translation>Жодна сторінка звіту не відповідає вибраним сторінкам: нічого не друкується.</translation>
    </message>
    <message>
        <source>40797</source>
        <extracomment>This function is not supported by the printer</extracomment>
        <translation>Принтер не підтримує цю функцію</translation>
    </message>
    <message>
        <source>40798</source>
        <extracomment>Paper size &apos;%s&apos; is not supported by the printer</extracomment>
        <translation>Розмір паперу &apos;%s&apos; не підтримується принтером</translation>
    </message>
    <message>
        <source>40799</source>
        <extracomment>Paper source &apos;%s&apos; is not supported by the printer</extracomment>
        <translation>Джерело паперу &apos;%s&apos; не підтримується принтером</translation>
    </message>
    <message>
        <source>40800</source>
        <extracomment>Printer was changed</extracomment>
        <translation>Принтер змінено</translation>
    </message>
    <message>
        <source>40801</source>
        <extracomment>This link may open a file or start a program. Do you want to open it?</extracomment>
        <translation>Це посилання може відкрити файл або запустити програму. Відкрити його?</translation>
    </message>
    <message>
        <source>40802</source>
        <extracomment>The settings could not be saved.</extracomment>
        <translation>Не вдалося зберегти налаштування.</translation>
    </message>
    <message>
        <source>40803</source>
        <extracomment>The settings file %s is larger than %s bytes: it was not read and is left as it is, and the default settings apply without being saved.</extracomment>
        <translation>Файл налаштувань %s більший за %s байтів: його не прочитано й залишено як є, діють типові налаштування, які не зберігаються.</translation>
    </message>
    <message>
        <source>40804</source>
        <extracomment>The page list &quot;%s&quot; holds no page of the report, which has %s page(s).</extracomment>
        <translation>Список сторінок «%s» не містить жодної сторінки звіту, який має %s сторінок.</translation>
    </message>
    <message>
        <source>40805</source>
        <extracomment>Cannot read the report &quot;%s&quot;.</extracomment>
        <translation>Не вдається прочитати звіт «%s».</translation>
    </message>
    <message>
        <source>40806</source>
        <extracomment>Cannot read the report &quot;%s&quot;: a record of its pages is damaged at offset %s.</extracomment>
        <translation>Не вдається прочитати звіт «%s»: запис його сторінок пошкоджено за зміщенням %s.</translation>
    </message>
    <message>
        <source>40807</source>
        <extracomment>Not a file but a folder:</extracomment>
        <translation>Не файл, а тека:</translation>
    </message>
    <message>
        <source>40808</source>
        <extracomment>The command line names no report.</extracomment>
        <translation>У командному рядку не вказано звіту.</translation>
    </message>
    <message>
        <source>40809</source>
        <extracomment>The command line names no folder for /printfolder.</extracomment>
        <translation>У командному рядку не вказано теки для /printfolder.</translation>
    </message>
    <message>
        <source>40810</source>
        <extracomment>The print scheduler &quot;%s&quot; cannot be reached.</extracomment>
        <translation>Сервер друку «%s» недоступний.</translation>
    </message>
    <message>
        <source>40811</source>
        <extracomment>The print scheduler &quot;%s&quot; cannot be reached: %s.</extracomment>
        <translation>Сервер друку «%s» недоступний: %s.</translation>
    </message>
    <message>
        <source>40812</source>
        <extracomment>The print scheduler &quot;%s&quot; did not answer in %s seconds.</extracomment>
        <translation>Сервер друку «%s» не відповів за %s секунд.</translation>
    </message>
    <message>
        <source>40813</source>
        <extracomment>The print scheduler &quot;%s&quot; did not answer: %s.</extracomment>
        <translation>Сервер друку «%s» не відповів: %s.</translation>
    </message>
    <message>
        <source>40814</source>
        <extracomment>The print scheduler &quot;%s&quot; refused the request: %s.</extracomment>
        <translation>Сервер друку «%s» відхилив запит: %s.</translation>
    </message>
    <message>
        <source>40815</source>
        <extracomment>The print scheduler &quot;%s&quot; has no print queue.</extracomment>
        <translation>Сервер друку «%s» не має жодної черги друку.</translation>
    </message>
    <message>
        <source>40816</source>
        <extracomment>The run goes on without a printer.</extracomment>
        <translation>Виконання триває без принтера.</translation>
    </message>
    <message>
        <source>40817</source>
        <extracomment>The print job %s on the queue &quot;%s&quot; is left at the print scheduler &quot;%s&quot;: it could not be cancelled.</extracomment>
        <translation>Завдання друку %s у черзі «%s» залишилося на сервері друку «%s»: його не вдалося скасувати.</translation>
    </message>
    <message>
        <source>40818</source>
        <extracomment>The print scheduler &quot;%s&quot; printed the print job %s on the queue &quot;%s&quot;, but its answer to the job&apos;s document was lost.</extracomment>
        <translation>Сервер друку «%s» надрукував завдання друку %s у черзі «%s», але його відповідь на документ завдання втрачено.</translation>
    </message>
    <message>
        <source>40819</source>
        <extracomment>The print scheduler &quot;%s&quot; would not cancel the print job %s on the queue &quot;%s&quot;: it may have printed it.</extracomment>
        <translation>Сервер друку «%s» не скасував завдання друку %s у черзі «%s»: можливо, він його надрукував.</translation>
    </message>
    <message>
        <source>40820</source>
        <extracomment>The print scheduler &quot;%s&quot; lists the print job %s on the queue &quot;%s&quot; as cancelled.</extracomment>
        <translation>Сервер друку «%s» показує завдання друку %s у черзі «%s» як скасоване.</translation>
    </message>
    <message>
        <source>40821</source>
        <extracomment>The print scheduler &quot;%s&quot; lists the print job %s on the queue &quot;%s&quot; as aborted.</extracomment>
        <translation>Сервер друку «%s» показує завдання друку %s у черзі «%s» як перерване.</translation>
    </message>
    <message>
        <source>40822</source>
        <extracomment>No default printer is set: neither LPDEST, PRINTER, an lpoptions file nor the print scheduler &quot;%s&quot; names one.</extracomment>
        <translation>Принтер за замовчуванням не задано: його не називає ні LPDEST, ні PRINTER, ні файл lpoptions, ні сервер друку «%s».</translation>
    </message>
    <message>
        <source>40823</source>
        <extracomment>The default printer &quot;%s&quot; that %s names is no print queue of the print scheduler &quot;%s&quot;.</extracomment>
        <translation>Принтер за замовчуванням «%s», який називає %s, не є чергою друку сервера друку «%s».</translation>
    </message>
    <message>
        <source>40830</source>
        <extracomment>The current folder was removed.</extracomment>
        <translation>Поточну теку було видалено.</translation>
    </message>
    <message>
        <source>40831</source>
        <extracomment>Not a regular file:</extracomment>
        <translation>Не звичайний файл:</translation>
    </message>
    <message>
        <source>40832</source>
        <extracomment>The action file %s is larger than %s bytes.</extracomment>
        <translation>Файл дій %s більший за %s байтів.</translation>
    </message>
    <message>
        <source>40850</source>
        <extracomment>File %s is not a text file.</extracomment>
        <translation>Файл %s не є текстовим.</translation>
    </message>
    <message>
        <source>40851</source>
        <extracomment>Cancelled: the report was not formatted.</extracomment>
        <translation>Скасовано: звіт не відформатовано.</translation>
    </message>
    <message>
        <source>40852</source>
        <extracomment>Cancelled: the report was not printed.</extracomment>
        <translation>Скасовано: звіт не надруковано.</translation>
    </message>
    <message>
        <source>40853</source>
        <extracomment>Cancelled: &quot;%s&quot; was not written.</extracomment>
        <translation>Скасовано: «%s» не записано.</translation>
    </message>
    <message>
        <source>40854</source>
        <extracomment>Cancelled: the report was not printed and &quot;%s&quot; was not written.</extracomment>
        <translation>Скасовано: звіт не надруковано, і «%s» не записано.</translation>
    </message>
    <message>
        <source>40855</source>
        <extracomment>The report was not formatted.</extracomment>
        <translation>Звіт не відформатовано.</translation>
    </message>
    <message>
        <source>40856</source>
        <extracomment>Fi&amp;nd what:</extracomment>
        <translation>&amp;Що шукати:</translation>
    </message>
    <message>
        <source>40857</source>
        <extracomment>Match &amp;whole word only</extracomment>
        <translation>Лише &amp;ціле слово</translation>
    </message>
    <message>
        <source>40858</source>
        <extracomment>Match &amp;case</extracomment>
        <translation>З урахуванням &amp;регістру</translation>
    </message>
    <message>
        <source>40859</source>
        <extracomment>&amp;Find Next</extracomment>
        <translation>Знайти &amp;далі</translation>
    </message>
    <message>
        <source>41001</source>
        <extracomment>Static report (SRQ)</extracomment>
        <translation>Статичний звіт (SRQ)</translation>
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
        <translation>Текст</translation>
    </message>
    <message>
        <source>41011</source>
        <extracomment>Bitmap</extracomment>
        <translation>Растрове зображення</translation>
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
        <translation>Метафайл</translation>
    </message>
    <message>
        <source>41501</source>
        <extracomment>Refresh Report</extracomment>
        <translation>Оновити звіт</translation>
    </message>
    <message>
        <source>41502</source>
        <extracomment>Refresh Report by Timer...</extracomment>
        <translation>Оновлювати звіт за таймером...</translation>
    </message>
    <message>
        <source>41503</source>
        <extracomment>Stop Refreshing</extracomment>
        <translation>Зупинити оновлення</translation>
    </message>
    <message>
        <source>42001</source>
        <extracomment>Timer Interval</extracomment>
        <translation>Інтервал таймера</translation>
    </message>
    <message>
        <source>42002</source>
        <extracomment>Timer interval in seconds:</extracomment>
        <translation>Інтервал таймера в секундах:</translation>
    </message>
    <message>
        <source>50000</source>
        <extracomment>6.4.2.1</extracomment>
        <translation>6.4.2.1</translation>
    </message>
    <message>
        <source>50001</source>
        <extracomment>Language pack %s is obsolete.</extracomment>
        <translation>Мовний пакет %s застарів.</translation>
    </message>
    <message>
        <source>50002</source>
        <extracomment>You might need to reinstall the app.</extracomment>
        <translation>Можливо, потрібно перевстановити програму.</translation>
    </message>
</context>
</TS>
